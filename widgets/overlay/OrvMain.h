#pragma once

#include "platform/runtime/CoalescedCall.h"

#include "service/account/InterfaceEngine.h"
#include "widgets/overlay/NotificationView.h"
#include "widgets/overlay/OverlaySheets.h"
#include "widgets/overlay/SheetDialog.h"
#include "widgets/overlay/ToastView.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class DocumentOverlay;
class EdgeColorView;
class FullScreenLoadingIndicatorIndefiniteView;
class OrvAuthCore;

// The root overlay of the main window: lays the application's content under, back to front, the
// document overlay, the terms-and-privacy sheet, the modal sheet, the notification banner, the toast over
// a blur of the whole window, the edge glow and the indefinite loading indicator; and starts the account service's greet flow whenever it is shown. Every layer follows the interface
// engine and the account service (followed through its changed() signal when it is a QObject that has
// one); the overlay writes back only to dismiss: the banner when dragged, the modal value when its sheet
// is closed, the document when closed. A terms-and-privacy sheet that its content closes stays closed
// until the next greet flow, unless another document becomes due. The edge glow and the loading
// indicator take no input.
class OrvMain : public QWidget {
    Q_OBJECT
public:
    OrvMain(QWidget *content, OrvAuthCore &network, InterfaceEngine &interface, OverlaySheets &sheets,
            QWidget *parent = nullptr);
    ~OrvMain() override;

    // The acceptance sheet's document: none when nobody is signed in or both documents are accepted;
    // else the terms until accepted, then the privacy policy.
    static std::optional<OverlaySheets::Compliance> complianceDocument(const OrvAuthCore &network);

    QWidget *content() const { return content_; }
    DocumentOverlay &documentOverlay() const { return *document_; }
    // The banner with its backdrop, and the banner itself; null while no notification shows.
    QWidget *bannerFrame() const { return bannerFrame_; }
    NotificationView *banner() const { return banner_; }
    // The toast layer (backdrop and card) and the card's content; null while no toast shows.
    QWidget *toastLayer() const { return toastLayer_; }
    ToastView *toastView() const { return toastView_; }
    // Null until first shown.
    EdgeColorView *edgeGlow() const { return edgeGlow_; }
    FullScreenLoadingIndicatorIndefiniteView *loadingIndicator() const { return loading_; }
    SheetDialog *modalSheet() const { return modalSheet_; }
    SheetDialog *complianceSheet() const { return complianceSheet_; }

public Q_SLOTS:
    // Brings every layer and sheet up to date with the engine and the account service.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    // Change notices come before the change: the layers follow on the next turn of the event loop.
    void scheduleRefresh();

private:
    void refreshBanner();
    void refreshToast();
    void refreshEdges();
    void refreshModalSheet();
    void refreshComplianceSheet();
    // Opens the sheet with what build() makes, gives an open one new content, or closes it.
    void updateSheet(QPointer<SheetDialog> &sheet, bool shown, const std::function<QWidget *()> &build,
                     bool dismissible);
    void layoutLayers();
    void dismissBanner();
    void stack();

    QWidget *content_;
    OrvAuthCore &network_;
    QPointer<InterfaceEngine> interface_;
    OverlaySheets &sheets_;

    DocumentOverlay *document_;
    QPointer<QWidget> bannerFrame_;
    QPointer<NotificationView> banner_;
    std::optional<NotificationItem> shownNotification_;
    QPointer<QWidget> toastLayer_;
    QPointer<QWidget> toastCard_;
    QPointer<ToastView> toastView_;
    std::optional<ToastType> shownToast_;
    EdgeColorView *edgeGlow_ = nullptr;
    FullScreenLoadingIndicatorIndefiniteView *loading_ = nullptr;
    QPointer<SheetDialog> modalSheet_;
    ModalValue shownModal_;
    QPointer<SheetDialog> complianceSheet_;
    std::optional<OverlaySheets::Compliance> shownCompliance_;
    // The document whose sheet its content closed (accepted, declined or left for the web version).
    std::optional<OverlaySheets::Compliance> closedCompliance_;

    CoalescedCall refreshLater_{this, [this] { refresh(); }};
    std::optional<QPointF> dragStart_;
    bool dragged_ = false;
};
