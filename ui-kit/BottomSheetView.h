#pragma once

// Kept as the kit's own bottom sheet; nothing in the program uses it yet.

#include "ui-kit/AnimatedValue.h"

#include <QWidget>

enum class BottomSheetDisplayType { fullScreen, halfScreen, none };

namespace Ravkit {

// A sheet that rises from the bottom edge of its parent over the parent's other content and rests
// fully raised, half raised, or lowered to a 70-point strip. The user drags it between the
// positions; on release it snaps to the one given by where the drag ended. Its backdrop is the
// kit's blur view.
class BottomSheetView : public QWidget {
    Q_OBJECT
public:
    // The sheet takes content and places itself inside parent, following parent's size.
    BottomSheetView(BottomSheetDisplayType displayType, double maxHeight, QWidget *content, QWidget &parent);

    BottomSheetDisplayType displayType() const { return displayType_; }
    void setDisplayType(BottomSheetDisplayType type);
    // How far the sheet stands below its fully raised place, as drawn now.
    double offset() const { return offset_.value(); }

    // The resting offset of a display type, and the display type a drag ending at y (measured
    // from the top of the fully raised sheet) snaps to.
    static double restOffset(BottomSheetDisplayType type, double maxHeight);
    static BottomSheetDisplayType snap(double y, double maxHeight);

    static constexpr double minHeight = 70;
    static constexpr double cornerRadius = 16;
    static constexpr QSizeF indicatorSize{60, 6};
    static constexpr double minimumDragDistance = 10;

Q_SIGNALS:
    void displayTypeChanged(BottomSheetDisplayType type);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void follow(double translation);
    void place();
    // The top of the fully raised sheet in the parent's coordinates.
    double raisedTop() const;

    BottomSheetDisplayType displayType_;
    double maxHeight_;
    QWidget *backdrop_;
    AnimatedValue offset_;
};

// view with a sheet stacked over it; view shrinks to 0.9 about its centre while the sheet is
// raised. The stack takes view and content; the sheet is reachable as its child.
QWidget *bottomSheet(QWidget *view, BottomSheetDisplayType displayType, double maxHeight, QWidget *content);

} // namespace Ravkit
