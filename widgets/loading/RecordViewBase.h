#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// The container behind LoaderView and OptionalView: shows a record's content, its skeleton, or the
// failure of its load, one at a time.
class RecordViewBase : public QWidget {
    Q_OBJECT
public:
    enum class State { content, skeleton, failure };

    explicit RecordViewBase(QWidget *parent = nullptr);

    State state() const { return state_; }
    QWidget *current() const { return current_; }

protected:
    void showContent(QWidget *content);
    void showSkeleton(QWidget *content, bool shimmering);
    void showFailure(std::function<void()> retry);

private:
    void present(QWidget *widget, State state);

    State state_ = State::skeleton;
    QPointer<QWidget> current_;
};
