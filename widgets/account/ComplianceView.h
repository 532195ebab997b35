#pragma once

#include "service/account/InterfaceEngine.h"
#include "service/account/OrvAuthCore.h"
#include "widgets/loading/OptionalView.h"
#include "records/client/ComplianceResponse.h"
#include "ui-kit/KitButton.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// The sheet on which the signed-in user reads and accepts one legal document: the document's PDF
// filling the sheet under a blurred bottom panel with its title, effective date, a menu (accept,
// decline, web version) and a wide accept button. A skeleton stands in until the document arrives.
// Accepting sends the mode's acceptance, asks to be closed at once and, when the answer arrives,
// thanks the user (or says that it failed) and refreshes the signed-in user. Declining only asks to
// be closed. The view's presenter closes it on dismissRequested().
class ComplianceView : public QWidget {
    Q_OBJECT
public:
    enum class Mode { terms, privacy };
    // A page of the document at a readable size; a smaller window gets a smaller sheet.
    static constexpr QSize preferredSize{640, 720};
    // The document shown, read whenever it is needed.
    using Binding = std::function<std::optional<ComplianceResponse>()>;
    // Checks the token again and stores the user it belongs to; failures go to onFailure.
    using UserRefresh = std::function<void(const QString &token, OrvAuthCore::Failure onFailure)>;

    ComplianceView(Mode mode, Binding compliance, OrvAuthCore &network, UserRefresh refreshUser,
                   InterfaceEngine &interface, QWidget *parent = nullptr);

    // The service's document of the mode.
    static Binding documentOf(OrvAuthCore &network, Mode mode);
    // The refresh through a client's token check.
    template <class Client>
    static UserRefresh userRefresh(Client &client);

    QSize sizeHint() const override { return preferredSize; }

    Mode mode() const { return mode_; }
    OptionalView<ComplianceResponse> &documentView() const { return *document_; }
    // The controls of the record shown; null while the skeleton shows.
    KitButton *acceptButton() const { return acceptButton_; }
    QMenu *menu() const { return menu_; }

public Q_SLOTS:
    void accept();
    void decline();
    void showWebVersion();

Q_SIGNALS:
    void dismissRequested();

private:
    // What the acceptance's answer needs once the sheet is gone.
    struct Acceptance {
        QPointer<OrvAuthCore> network;
        QPointer<InterfaceEngine> interface;
        Binding compliance;
        UserRefresh refreshUser;
        void finish(bool success) const;
    };

    // Shows the binding's current record, or the skeleton while there is none.
    void refresh();
    QWidget *content(const ComplianceResponse &record);
    QWidget *panel(const ComplianceResponse &record, QWidget *parent);

    Mode mode_;
    Binding compliance_;
    OrvAuthCore &network_;
    UserRefresh refreshUser_;
    InterfaceEngine &interface_;
    bool showingRecord_ = false; // whether content() builds the record or the skeleton
    OptionalView<ComplianceResponse> *document_ = nullptr;
    QPointer<KitButton> acceptButton_;
    QPointer<QMenu> menu_;
};

template <class Client>
ComplianceView::UserRefresh ComplianceView::userRefresh(Client &client)
{
    return [weak = QPointer<Client>(&client)](const QString &token, OrvAuthCore::Failure onFailure) {
        if (!weak)
            return;
        weak->checkToken(
            token,
            [weak](typename Client::Personal user) {
                if (weak)
                    weak->setUser(std::move(user));
            },
            std::move(onFailure));
    };
}
