/*
 * Supplies overlay tests with an engine, an account and a sheet maker that keep plain state in
 * memory. The engine announces each write itself through publish(), whereas the account's fields
 * are bare, so a test that changes them must tell the overlay. Sheets are labels, whose text
 * sheetText() reads back to show which one was built.
 */
#pragma once

#include "tests/support/ColorEngine.h"

#include "OrvAuth/OrvAuthCore.h"
#include "client-ui/OverlaySheets.h"
#include "platform/http/HttpTransport.h"

#include <QLabel>

#include <vector>

// An interface engine that keeps the state the overlay reads, publishing changed() before each write.
class OverlayEngine : public ColorEngine {
public:
    OverlayEngine()
    {
        // Fixed colours set on the inherited palette; highlight alone is translucent, with an
        // alpha of 60 out of 255.
        colors_.bgOff = QColor(235, 235, 240);
        colors_.hierarchyHigh = QColor(20, 20, 24);
        colors_.hierarchyMedium = QColor(70, 70, 78);
        colors_.hierarchyLow = QColor(120, 120, 130);
        colors_.highlight = QColor(0, 0, 0, 60);
        colors_.error = Qt::red;
    }

    ModalValue modal() const override { return modal_; }
    void setModal(ModalValue modal) override { publish(modal_, std::move(modal)); }
    std::optional<ToastType> currentToast() const override { return toast_; }
    void setToast(std::optional<ToastType> toast) override { publish(toast_, std::move(toast)); }
    OverlayValue overlayView() const override { return overlay_; }
    void setOverlayView(OverlayValue overlay) override { publish(overlay_, std::move(overlay)); }
    std::optional<NotificationItem> notification() const override { return notification_; }
    void setNotification(std::optional<NotificationItem> item) override { publish(notification_, std::move(item)); }
    bool loadIndefinite() const override { return loading_; }
    void setLoadIndefinite(bool on) override { publish(loading_, on); }
    std::optional<QColor> edgeColor() const override { return edge_; }
    void setEdgeColor(std::optional<QColor> color) override { publish(edge_, std::move(color)); }

    // Rises on each setModal(), even when the value is equal or empty, so a test can tell one
    // write from two.
    int modalWrites = 0;

private:
    // The signal goes out before the field is written, so a directly connected slot still reads
    // the old value: on setLoadIndefinite(true), loadIndefinite() returns false until the signal
    // has returned. A reader that wants the new value must defer its read. Equal values are
    // announced too.
    template <class T, class U>
    void publish(T &field, U value)
    {
        Q_EMIT changed();
        // Chosen at compile time by the field's type, not by which setter was called.
        if constexpr (std::is_same_v<T, ModalValue>)
            ++modalWrites;
        field = std::move(value);
    }

    ModalValue modal_;
    std::optional<ToastType> toast_;
    OverlayValue overlay_;
    std::optional<NotificationItem> notification_;
    bool loading_ = false;
    std::optional<QColor> edge_;
};

// A signed-in user's two acceptance flags.
struct AcceptanceUser : PersonalUserRepresentable {
    // Both start false, so a fresh account has accepted neither document.
    bool terms = false;
    bool privacy = false;
    bool hasAcceptedTermsAndConditions() const override { return terms; }
    bool hasAcceptedPrivacyPolicy() const override { return privacy; }
};

// An account service whose state the tests set directly; refresh() or its changed() signal tells the overlay.
class TestAccount : public OrvAuthCore {
public:
    explicit TestAccount(InterfaceEngine *engine) : engine_(engine) {}

    QString baseURL() const override { return {}; }
    QString keychainServer() const override { return {}; }
    QString authTokenAccount() const override { return {}; }
    QNetworkAccessManager &urlSession() override { return http::Transport::manager(); }
    void handleNetworkError(const std::optional<QString> &, OrvDebugLevel) override {}
    OrvDebugLevel debugLevel() const override { return OrvDebugLevel::production; }

    // Points into this object, so later changes to the account's flags show through the same
    // pointer without signing in again.
    const PersonalUserRepresentable *user() const override { return signedIn ? &account : nullptr; }
    InterfaceEngine *interface() const override { return engine_; }
    void startGreetFlow() override { ++greetFlows; }
    void registerPushToken(const QByteArray &) override {}

    bool signedIn = false;
    AcceptanceUser account;
    int greetFlows = 0;

private:
    // Neither owned nor watched, so the engine must outlive any use of interface().
    InterfaceEngine *engine_;
};

// These add no members; modalSheet() tells them apart by their dynamic type.
struct ReportRequest : ModalRepresentable {};
struct OtherModal : ModalRepresentable {};

// Sheets as labels naming what they stand for.
class TestSheets : public OverlaySheets {
public:
    // A ReportRequest gives "Report" and any other modal "App modal". The label is made without a
    // parent, so the caller has to take it over.
    QWidget *modalSheet(const ModalRepresentable &modal) override
    {
        return new QLabel(dynamic_cast<const ReportRequest *>(&modal) ? QStringLiteral("Report")
                                                                      : QStringLiteral("App modal"));
    }
    QWidget *complianceSheet(Compliance document) override
    {
        // Recorded in call order with repeats kept, so a sheet built twice shows up twice.
        built.push_back(document);
        return new QLabel(document == Compliance::terms ? QStringLiteral("Terms") : QStringLiteral("Privacy"));
    }

    std::vector<Compliance> built;
};

// Null content and content that is not a label both give an empty string, so a test can compare
// texts without first checking for a sheet.
inline QString sheetText(QWidget *content)
{
    auto *label = qobject_cast<QLabel *>(content);
    return label ? label->text() : QString();
}
