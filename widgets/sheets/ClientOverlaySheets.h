#pragma once

#include "widgets/account/ComplianceView.h"
#include "widgets/moderation/BlockView.h"
#include "widgets/moderation/ModerateModal.h"
#include "widgets/moderation/ReportView.h"
#include "widgets/overlay/OverlaySheets.h"

#include <functional>

// Makes the view's close requests close the sheet presenting it.
void closeSheetOnRequest(ComplianceView &view);

// The root overlay's sheets for an account client: the report form or the block confirmation for
// Client's moderation modal, the acceptance sheets of Client's documents, and, for any other modal,
// what the application makes of it (an empty sheet when it makes nothing).
template <class Client>
class ClientOverlaySheets : public OverlaySheets {
public:
    using AppModal = std::function<QWidget *(const ModalRepresentable &)>;

    ClientOverlaySheets(Client &network, InterfaceEngine &interface, AppModal appModal = {})
        : network_(network), interface_(interface), appModal_(std::move(appModal))
    {
    }

    QWidget *modalSheet(const ModalRepresentable &modal) override
    {
        if (const auto *moderate = dynamic_cast<const ModerateModal<Client> *>(&modal)) {
            if (const auto *report = moderate->reportCase())
                return new ReportView(interface_, report->reportable, report->completion);
            const auto *block = moderate->blockCase();
            const auto &user = block->user;
            return new BlockView(interface_, QString::fromStdString(user.name.value_or(user.username)),
                                 block->completion);
        }
        QWidget *content = appModal_ ? appModal_(modal) : nullptr;
        return content ? content : new QWidget;
    }

    QWidget *complianceSheet(Compliance document) override
    {
        const auto mode = document == Compliance::terms ? ComplianceView::Mode::terms : ComplianceView::Mode::privacy;
        auto *view = new ComplianceView(mode, ComplianceView::documentOf(network_, mode), network_,
                                        ComplianceView::userRefresh(network_), interface_);
        closeSheetOnRequest(*view);
        return view;
    }

private:
    Client &network_;
    InterfaceEngine &interface_;
    AppModal appModal_;
};
