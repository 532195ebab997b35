#pragma once

#include "service/account/InterfaceEngine.h"
#include "platform/runtime/Scheduler.h"

#include <QStringList>

// A scheduler that never runs delayed work and records the message of every notification an engine shows (each
// notification schedules its own clearing right after it is shown).
class NoticeLog final : public Scheduler {
public:
    explicit NoticeLog(InterfaceEngine &engine) : engine_(engine) { engine.setScheduler(*this); }

    TimePoint now() const override { return {}; }
    void after(Duration, QObject *, std::function<void()>) override
    {
        const auto item = engine_.notification();
        messages << (item ? item->headline + QStringLiteral(" / ") + item->message : QString());
    }

    QStringList messages;

private:
    InterfaceEngine &engine_;
};
