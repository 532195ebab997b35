#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <utility>

// Runs work once on a later turn of context's event loop, however often it was requested before then;
// dropped with context.
class CoalescedCall {
public:
    CoalescedCall(QObject *context, std::function<void()> work) : context_(context), work_(std::move(work)) {}

    void request()
    {
        if (pending_)
            return;
        pending_ = true;
        QMetaObject::invokeMethod(
            context_,
            [this] {
                pending_ = false;
                work_();
            },
            Qt::QueuedConnection);
    }

private:
    QObject *context_;
    std::function<void()> work_;
    bool pending_ = false;
};
