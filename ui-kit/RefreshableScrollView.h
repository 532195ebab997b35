#pragma once

#include "ui-kit/AnimatedValue.h"

#include <QScrollArea>
#include <QTimer>

#include <functional>

class QVBoxLayout;

enum class RefreshState { waiting, primed, loading };

// A vertical scroll view that the user pulls down past its top to ask for a refresh: a pull beyond
// the threshold primes it and shows the indicator above the content; when the pull falls back
// below the threshold it starts the refresh, keeping the indicator until the caller calls the
// completion. The pull comes from dragging (the scroller's overshoot at the top) or from wheel
// turns upwards at the top edge, which spring back a moment after the wheel stops.
class RefreshableScrollView : public QScrollArea {
    Q_OBJECT
public:
    using Completion = std::function<void()>;
    using OnRefresh = std::function<void(Completion)>;

    RefreshableScrollView(bool showsIndicators, OnRefresh onRefresh, QWidget *indicator, QWidget *content,
                          QWidget *parent = nullptr);

    RefreshState state() const { return state_; }
    // How far the content's top stands below the view's top, in points.
    double pull() const { return std::max(dragPull_, wheelPull_.value()); }

    static constexpr double threshold = 68;
    // Wheel travel per degree of rotation, and the pause after which a wheel pull springs back.
    static constexpr double wheelPointsPerDegree = 2.5;
    static constexpr int wheelReleaseMs = 200;

Q_SIGNALS:
    void stateChanged(RefreshState state);

protected:
    bool viewportEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void setState(RefreshState state);
    void evaluate();
    void finishRefresh(int refresh);
    bool atTop() const;

    OnRefresh onRefresh_;
    QWidget *indicator_;
    QWidget *spacer_;
    RefreshState state_ = RefreshState::waiting;
    int refreshCount_ = 0;
    double dragPull_ = 0;
    AnimatedValue wheelPull_{0};
    QTimer wheelRelease_;
};
