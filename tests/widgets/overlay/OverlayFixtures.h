#pragma once

#include "service/account/OrvInterfacePreview.h"
#include "service/account/OrvNetworkPreview.h"
#include "widgets/overlay/OverlaySheets.h"
#include "platform/http/HttpTransport.h"

#include <QLabel>

#include <vector>

// The preview interface and account service the overlay runs on, with nothing loading and nobody signed in.
struct StandIns {
    StandIns() { interface.setLoadIndefinite(false); }

    // Signs a user in with the two acceptance flags, or signs out.
    void signIn(bool terms, bool privacy)
    {
        OrvAuthUserPreview::AuthUserPersonal user;
        user.hasAcceptedTermsAndConditions = terms;
        user.hasAcceptedPrivacyPolicy = privacy;
        network.setUser(user);
    }
    void signOut() { network.setUser(std::nullopt); }

    OrvInterfacePreview interface;
    OrvNetworkPreview network{&interface, http::Transport::manager()};
};

struct ReportRequest : ModalRepresentable {};
struct OtherModal : ModalRepresentable {};

// Sheets as labels naming what they stand for.
class TestSheets : public OverlaySheets {
public:
    QWidget *modalSheet(const ModalRepresentable &modal) override
    {
        return new QLabel(dynamic_cast<const ReportRequest *>(&modal) ? QStringLiteral("Report")
                                                                      : QStringLiteral("App modal"));
    }
    QWidget *complianceSheet(Compliance document) override
    {
        built.push_back(document);
        return new QLabel(document == Compliance::terms ? QStringLiteral("Terms") : QStringLiteral("Privacy"));
    }

    std::vector<Compliance> built;
};

inline QString sheetText(QWidget *content)
{
    auto *label = qobject_cast<QLabel *>(content);
    return label ? label->text() : QString();
}
