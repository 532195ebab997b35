#pragma once

#include "features/editing/EditingStyle.h"

#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>

class VaroSlider;


// A label whose single click puts its setting back (the editing pages' value labels).
class ResetLabel : public QLabel {
    Q_OBJECT
public:
    explicit ResetLabel(QWidget *parent = nullptr);

Q_SIGNALS:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// One setting of an editing page: a value label above a fill slider. The row reads its setting
// through `read` and `text` whenever it is refreshed; the slider writes through `write`, a click on
// the label runs `reset`. Reading never writes.
class SliderRow : public QWidget {
    Q_OBJECT
public:
    struct Binding {
        std::function<double()> read;
        std::function<void(double)> write;
        std::function<QString()> text;
        std::function<void()> reset;
    };
    struct Range {
        double min = 0;
        double max = 1;
    };

    SliderRow(Range range, Binding binding, QWidget *parent = nullptr);

    void refresh();

    ResetLabel *label() const { return label_; }
    VaroSlider *slider() const { return slider_; }

private:
    void applyScheme();

    Binding binding_;
    std::optional<double> written_;
    ResetLabel *label_;
    VaroSlider *slider_;
};
