#pragma once

#include "ui-kit/AnimatedValue.h"
#include "ui-kit/BottomSheetMode.h"
#include "ui-kit/GlobalLayout.h"

#include <QWidget>

#include <optional>

class SheetHandle;

namespace Pelmox {

// A sheet over the bottom of its parent, across the parent's width: a drag handle above the content on the kit's
// blur, maxHeight tall in mode tall and minHeight otherwise. It follows vertical drags on the handle or on itself;
// a drag released more than maxHeight / 8 from where it began moves the mode on, and a tap on the handle (a click
// that stays where it was pressed) opens or lowers it. The mode belongs to the embedding view: the sheet reports what the user asks with modeChanged and
// follows setMode.
class BottomSheetView : public QWidget {
    Q_OBJECT
public:
    // The sheet takes content and places itself inside parent, following parent's size.
    BottomSheetView(BottomSheetMode mode, double maxHeight, double minHeight, QWidget *content, QWidget &parent);

    BottomSheetMode mode() const { return mode_; }
    void setMode(BottomSheetMode mode);

    // The height as drawn now, and how far a drag has moved the sheet down (up when negative).
    double sheetHeight() const { return height_.value(); }
    double translation() const { return translation_.value(); }
    const SheetHandle &handle() const { return *handle_; }

    // The mode after a tap on the handle.
    static BottomSheetMode tapped(BottomSheetMode mode);
    // The mode after a drag released dy points down (up when negative); none when it stays.
    static std::optional<BottomSheetMode> released(BottomSheetMode mode, double dy, double maxHeight);

    static constexpr double cornerRadius = globalCornerRadius;
    static constexpr QSizeF handleSize{60, 4};
    static constexpr double minimumDragDistance = 10;

Q_SIGNALS:
    void modeChanged(BottomSheetMode mode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Moves to mode as the user asked and tells the embedding view.
    void request(BottomSheetMode mode);
    double restingHeight() const;
    void place();

    BottomSheetMode mode_;
    double maxHeight_;
    double minHeight_;
    SheetHandle *handle_;
    QWidget *backdrop_;
    AnimatedValue height_;
    AnimatedValue translation_;
};

} // namespace Pelmox
