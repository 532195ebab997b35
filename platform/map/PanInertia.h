#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QTimer>

#include <deque>
#include <functional>

namespace geo {

// Keeps a drag moving after release: samples the pointer while dragging, then glides with the
// release velocity, slowing down exponentially until it is imperceptible.
class PanInertia : public QObject {
public:
    explicit PanInertia(std::function<void(QPointF delta)> move, QObject *parent = nullptr);

    void begin(const QPointF &position);
    void sample(const QPointF &position);
    void release();
    void stop();
    bool isGliding() const { return timer_.isActive(); }

private:
    void step();

    struct Sample {
        QPointF position;
        qint64 time;
    };

    std::function<void(QPointF)> move_;
    QElapsedTimer clock_;
    std::deque<Sample> samples_;
    QTimer timer_;
    QPointF velocity_; // points per second
    qint64 lastStep_ = 0;
};

} // namespace geo
