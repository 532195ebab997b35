#pragma once

#include <QObject>
#include <QPointF>

#include <optional>

class QWidget;

// One drag over the widgets it watches, from their mouse presses, moves and releases: it begins once the pointer
// has moved minimumDistance from the press, and reports the pointer's translation from the press while it lasts and
// when it ends. A press released within tapSlop of where it was pressed is a tap; one that moved further without
// becoming a drag is neither. The watched widgets' own mouse handlers do not see the events it takes, so a press
// that a watched child passes on to a watched parent is one drag, not two.
class DragTracker : public QObject {
    Q_OBJECT
public:
    // How far a hand may slip while clicking.
    static constexpr double tapSlop = 3;

    explicit DragTracker(double minimumDistance, QObject *parent = nullptr);

    void watch(QWidget &widget);
    bool dragging() const { return dragging_; }

Q_SIGNALS:
    void dragged(QPointF translation);
    // at: where the pointer was let go, in global coordinates.
    void released(QPointF translation, QPointF at);
    // A press and release without a drag; widget is the watched widget pressed.
    void tapped(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double minimumDistance_;
    std::optional<QPointF> pressedAt_; // in global coordinates
    QWidget *pressedOn_ = nullptr;
    bool dragging_ = false;
};
