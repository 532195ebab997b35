#pragma once

#include "records/moderation/Reportable.h"
#include "widgets/moderation/ModerateModal.h"

#include "service/account/InterfaceEngine.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

namespace report_presentation {

// The banner that tells the user how their report about a record went.
inline NotificationItem outcomeNotification(const std::string &recordTitle, bool received)
{
    const QString headline = QString::fromStdString(recordTitle);
    if (received)
        return {headline,
                QStringLiteral("Your report was received. Thank you."),
                QStringLiteral("flag"),
                QGuiApplication::palette().color(QPalette::Highlight),
                NotificationItem::NotificationType::notification,
                {}};
    return {headline,
            QStringLiteral("Your report could not be sent. Please try again."),
            QStringLiteral("exclamationmark.triangle.fill"),
            std::nullopt,
            NotificationItem::NotificationType::warning,
            {}};
}

} // namespace report_presentation

// Opens the report form for a record on network's interface engine (nothing happens without one).
// The finished report goes to the moderation endpoint; the banner then says whether the service took
// it, and completion learns the same. Closing the form sends nothing and calls nothing.
template <class Core, Reportable T>
void presentReport(Core &network, const T &record, std::function<void(bool)> completion)
{
    InterfaceEngine *interface = network.interface();
    if (!interface)
        return;
    AnyReportable reportable = AnyReportable::of(record);
    const std::string title = reportable.metadata.title.value_or(std::string());
    auto send = [weak = QPointer<Core>(&network), title,
                 completion = std::move(completion)](const Report::Put &report) {
        if (!weak)
            return;
        weak->submitReport(report, [weak, title, completion](bool received) {
            if (InterfaceEngine *engine = weak ? weak->interface() : nullptr)
                engine->notify(report_presentation::outcomeNotification(title, received));
            if (completion)
                completion(received);
        });
    };
    interface->setModal(
        std::make_shared<ModerateModal<Core>>(ModerateModal<Core>::report(std::move(reportable), std::move(send))));
}
