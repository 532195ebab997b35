/*
 * Keeps a stack of layers over the content widget in step with the interface engine and the
 * account core. Their change signals go to scheduleRefresh(); refresh() updates the document,
 * banner, toast, edge effects and sheets in turn, then restacks the layers and lays them out. The
 * banner, toast and sheets remember what they last showed, so they are rebuilt only when that
 * differs. Closing a document or dragging the banner away writes to the engine, and the layers
 * follow at the next refresh.
 */
#include "widgets/overlay/OrvMain.h"

#include "service/account/OrvAuthCore.h"
#include "widgets/overlay/DocumentOverlay.h"
#include "widgets/overlay/EdgeColorView.h"
#include "widgets/overlay/EdgeMaskEffect.h"
#include "widgets/overlay/FullScreenLoadingIndicatorIndefiniteView.h"
#include "widgets/overlay/NotificationView.h"
#include "widgets/overlay/OverlayMetrics.h"
#include "widgets/overlay/SheetDialog.h"
#include "widgets/overlay/ToastView.h"
#include "ui-kit/BlurView.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/GlobalLayout.h"

#include <QGraphicsDropShadowEffect>
#include <QLineEdit>
#include <QLineF>
#include <QMouseEvent>

#include <algorithm>

namespace {

// Whether two notifications draw the same banner (actions cannot be compared).
bool looksSame(const NotificationItem &a, const NotificationItem &b)
{
    return a.headline == b.headline && a.message == b.message && a.iconImage == b.iconImage
           && a.accentColor == b.accentColor && a.notificationType == b.notificationType;
}

// The two dismiss members are compared by presence only: a toast that gains one is rebuilt, while
// one whose member is merely replaced is kept and receives it through setType().
bool looksSame(const ToastType &a, const ToastType &b)
{
    const ToastItem &x = a.item();
    const ToastItem &y = b.item();
    return a.kind() == b.kind() && x.headline == y.headline && x.message == y.message && x.iconImage == y.iconImage
           && bool(x.manualDismiss) == bool(y.manualDismiss) && bool(x.cancelDismiss) == bool(y.cancelDismiss);
}

// A layer that fills its parent and holds its children in place.
QWidget *fillLayer(QWidget *parent)
{
    auto *layer = new QWidget(parent);
    layer->setGeometry(parent->rect());
    return layer;
}

// Accepts null, so callers need not check whether there is a layer to drop.
void discard(QWidget *widget)
{
    if (!widget)
        return;
    // The widget may be running the very click that led here.
    widget->hide();
    widget->deleteLater();
}

} // namespace

OrvMain::OrvMain(QWidget *content, OrvAuthCore &network, InterfaceEngine &interface, OverlaySheets &sheets,
                 QWidget *parent)
    : QWidget(parent), content_(content), network_(network), interface_(&interface), sheets_(sheets),
      document_(new DocumentOverlay(interface, &sheets, this))
{
    content_->setParent(this);
    connect(&interface, &InterfaceEngine::changed, this, &OrvMain::scheduleRefresh);
    connect(document_, &DocumentOverlay::closeRequested, this, [this] {
        if (interface_)
            interface_->setOverlayView(nullptr);
    });
    connect(&network, &OrvAuthCore::changed, this, &OrvMain::scheduleRefresh);
    // The first refresh runs directly, so the layers match the engine before this widget is first
    // shown.
    refresh();
}

OrvMain::~OrvMain() = default;

// Terms come first: privacy is offered only once they are accepted. user() is read only after
// complianceRequired() holds, so that result has to imply a user.
std::optional<OverlaySheets::Compliance> OrvMain::complianceDocument(const OrvAuthCore &network)
{
    if (!network.complianceRequired())
        return std::nullopt;
    return network.user()->hasAcceptedTermsAndConditions() ? OverlaySheets::Compliance::privacy
                                                           : OverlaySheets::Compliance::terms;
}

void OrvMain::scheduleRefresh()
{
    refreshLater_.request();
}

void OrvMain::refresh()
{
    // The refresh helpers below use interface_ without a check of their own and rely on this one.
    if (!interface_)
        return;
    document_->setOverlay(interface_->overlayView());
    refreshBanner();
    refreshToast();
    refreshEdges();
    refreshModalSheet();
    refreshComplianceSheet();
    // These come last because the steps above may have created layers, which start on top of their
    // siblings and without their final geometry.
    stack();
    layoutLayers();
}

void OrvMain::refreshBanner()
{
    auto item = interface_->notification();
    // Keeping the widget for an equal look means that a refresh during a press or drag does not
    // swap the banner under the pointer.
    if (item && shownNotification_ && banner_ && looksSame(*item, *shownNotification_)) {
        banner_->setItem(*item);
        return;
    }
    // discard() only defers the deletion, so stack() and layoutLayers() can still reach the old
    // frame in this refresh.
    discard(bannerFrame_);
    // Copied here, before the item is moved into the new banner below.
    shownNotification_ = item;
    if (!item)
        return;
    bannerFrame_ = new QWidget(this);
    ClipEffect::apply(*bannerFrame_, overlay_metrics::bannerCornerRadius);
    new BlurView(bannerFrame_);
    banner_ = new NotificationView(*interface_, std::move(*item), bannerFrame_);
    banner_->installEventFilter(this);
    // The copy button receives the mouse events over its own area, so a drag that starts on it
    // needs the filter too.
    if (banner_->copyButton())
        banner_->copyButton()->installEventFilter(this);
    // A press on the previous banner may never see its release; its state must not carry over to
    // this one.
    dragStart_.reset();
    dragged_ = false;
    bannerFrame_->show();
}

void OrvMain::refreshToast()
{
    auto toast = interface_->currentToast();
    if (toast && shownToast_ && toastView_ && looksSame(*toast, *shownToast_)) {
        toastView_->setType(*toast);
        return;
    }
    discard(toastLayer_);
    shownToast_ = toast;
    if (!toast)
        return;
    toastLayer_ = fillLayer(this);
    new BlurView(toastLayer_);
    // The card: a shadow around a clipped, blurred panel holding the toast.
    toastCard_ = new QWidget(toastLayer_);
    auto *shadow = new QGraphicsDropShadowEffect;
    shadow->setColor(interface_->colors().highlight);
    shadow->setBlurRadius(2 * 8);
    shadow->setOffset(0, 2);
    toastCard_->setGraphicsEffect(shadow);
    auto *panel = new QWidget(toastCard_);
    // The clip goes on an inner panel and not on the card, so that it does not cut off the shadow
    // around it.
    ClipEffect::apply(*panel, overlay_metrics::toastCornerRadius);
    new BlurView(panel);
    toastView_ = new ToastView(*interface_, std::move(*toast), panel);
    // The toast's width, and as tall as its content needs there.
    const int width = std::max(int(overlay_metrics::toastSize.width()), toastView_->minimumSizeHint().width());
    // The height is asked for at the final width, because wrapped text grows taller as it gets
    // narrower. With a minimum of 270 by 120, say, and content needing 150 at that width, the card
    // is 270 by 150.
    toastCard_->resize(width, std::max(int(overlay_metrics::toastSize.height()), toastView_->heightForWidth(width)));
    panel->setGeometry(toastCard_->rect());
    for (QWidget *w : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        w->setGeometry(panel->rect());
    toastLayer_->show();
    // A refresh that keeps the toast has returned earlier, so the focus is taken only when a toast
    // is built.
    if (toastView_->textEntry())
        toastView_->textEntry()->setFocus();
}

void OrvMain::refreshEdges()
{
    // A first colour creates the view, a hidden view takes the colour at once, and only a visible
    // one fades to it. A glow that returns therefore does not fade from the colour it had before
    // it was hidden.
    const auto color = interface_->edgeColor();
    if (color && !edgeGlow_) {
        edgeGlow_ = new EdgeColorView(*color, interface_->colors().bgOff, this);
        EdgeMaskEffect::apply(*edgeGlow_);
    } else if (color && edgeGlow_->isHidden()) {
        edgeGlow_->setColor(*color, false);
    } else if (color) {
        edgeGlow_->setColor(*color);
    }
    if (edgeGlow_)
        edgeGlow_->setVisible(color.has_value());

    const bool loading = interface_->loadIndefinite();
    if (loading && !loading_) {
        loading_ = new FullScreenLoadingIndicatorIndefiniteView(*interface_, this);
        EdgeMaskEffect::apply(*loading_);
    }
    // Visibility also drives the animation: the indicator starts turning when shown and resets
    // when hidden.
    if (loading_)
        loading_->setVisible(loading);
}

void OrvMain::refreshModalSheet()
{
    const ModalValue modal = interface_->modal();
    // The same modal whose sheet has gone is not skipped but built again.
    if (modal == shownModal_ && (modalSheet_ || !modal))
        return;
    shownModal_ = modal;
    // Read before updateSheet() fills modalSheet_. Only a new dialog needs connecting; one that
    // merely gets new content keeps its connection.
    const bool opening = modal && !modalSheet_;
    updateSheet(
        modalSheet_, modal != nullptr, [&] { return sheets_.modalSheet(*modal); }, true);
    if (!opening)
        return;
    connect(modalSheet_, &SheetDialog::rejected, this, [this] {
        modalSheet_ = nullptr;
        shownModal_ = nullptr;
        if (interface_)
            interface_->setModalPresented(false);
    });
}

void OrvMain::refreshComplianceSheet()
{
    // If the terms sheet was closed by its content, closedCompliance_ holds terms: while terms
    // stay due, document is reset and nothing opens. Once privacy is due the two differ, the note
    // is dropped and the privacy sheet opens.
    auto document = complianceDocument(network_);
    // A sheet its content closed stays closed until the next greet flow, unless another document is due.
    if (document != closedCompliance_)
        closedCompliance_.reset();
    else
        document.reset();
    if (document == shownCompliance_ && (complianceSheet_ || !document))
        return;
    shownCompliance_ = document;
    const bool opening = document && !complianceSheet_;
    updateSheet(
        complianceSheet_, document.has_value(), [&] { return sheets_.complianceSheet(*document); }, false);
    if (!opening)
        return;
    // updateSheet() clears complianceSheet_ before it closes a sheet, so the comparison fails for
    // such a sheet and its signal changes nothing. Only a sheet that ended by itself is noted as
    // closed.
    connect(complianceSheet_, &SheetDialog::finished, this, [this, sheet = complianceSheet_.data()] {
        if (complianceSheet_ != sheet)
            return;
        closedCompliance_ = shownCompliance_;
        shownCompliance_.reset();
        complianceSheet_ = nullptr;
    });
}

// Closes the sheet, swaps its content or opens a new dialog. build is called only when shown is
// true, so callers may dereference their value inside it. dismissible counts for a new dialog
// only; an open one stays as it was made.
void OrvMain::updateSheet(QPointer<SheetDialog> &sheet, bool shown, const std::function<QWidget *()> &build,
                          bool dismissible)
{
    if (!shown) {
        // Forgotten first: closing reports finished().
        if (SheetDialog *open = sheet) {
            sheet = nullptr;
            open->closeSheet();
        }
    } else if (sheet) {
        sheet->setContent(build());
    } else {
        sheet = new SheetDialog(build(), dismissible, this);
        sheet->show();
    }
}

// Raising each layer once in this order gives the same stacking whatever it was before, so a layer
// created late still finds its place.
void OrvMain::stack()
{
    // Back to front: content, document, sheets, banner, toast, edge glow, loading indicator.
    for (QWidget *layer : std::initializer_list<QWidget *>{content_, document_, complianceSheet_, modalSheet_,
                                                           bannerFrame_, toastLayer_, edgeGlow_, loading_})
        if (layer)
            layer->raise();
}

void OrvMain::layoutLayers()
{
    for (QWidget *layer : std::initializer_list<QWidget *>{content_, document_, toastLayer_, edgeGlow_, loading_})
        if (layer)
            layer->setGeometry(rect());
    if (toastLayer_) {
        // Only the backdrop blur fills the layer; the card beside it keeps the size it was given
        // when built.
        for (QWidget *child : toastLayer_->findChildren<BlurView *>(Qt::FindDirectChildrenOnly))
            child->setGeometry(toastLayer_->rect());
        // A 270 by 150 card in an 800 by 600 layer: its centre (134, 74) is taken from the layer's
        // (399, 299), which puts its corner at (265, 225).
        toastCard_->move(QRect(QPoint(0, 0), toastCard_->size()).translated(-toastCard_->rect().center()).topLeft()
                         + toastLayer_->rect().center());
    }
    if (bannerFrame_) {
        // The banner with its padding is at most globalColumnWidth wide, at the top centre.
        const double padding = defaultPadding;
        // With a padding of 16, say, and a column of 400 in a window 1000 wide, the banner is 368
        // wide and starts at 316. A window narrower than both paddings gives a width of 0, not a
        // negative one.
        const int outer = std::min(width(), int(globalColumnWidth));
        const int bannerWidth = std::max(0, int(outer - 2 * padding));
        const int bannerHeight = banner_->hasHeightForWidth() ? banner_->heightForWidth(bannerWidth)
                                                              : banner_->sizeHint().height();
        const QRect frame((width() - bannerWidth) / 2, int(padding), bannerWidth, bannerHeight);
        bannerFrame_->setGeometry(frame);
        for (QWidget *child : bannerFrame_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->setGeometry(QRect(QPoint(0, 0), frame.size()));
    }
}

void OrvMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from being minimised or on another desktop is no new appearance.
    if (event->spontaneous())
        return;
    // A new appearance starts over: a compliance sheet closed earlier may open again if its
    // document is still due.
    closedCompliance_.reset();
    scheduleRefresh();
    network_.startGreetFlow();
}

void OrvMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLayers();
}

bool OrvMain::eventFilter(QObject *watched, QEvent *event)
{
    // Dragging the banner far enough in any direction dismisses it; the drag's own events then go
    // no further, so the banner is not clicked as well.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The press is noted and passed on, so without a drag it stays an ordinary click. Global
        // positions make the distance independent of where the watched widget lies.
        dragStart_ = static_cast<QMouseEvent *>(event)->globalPosition();
        dragged_ = false;
        break;
    case QEvent::MouseMove:
        if (dragged_)
            return true;
        // The distance is a straight line: 30 across and 40 down count as 50.
        if (dragStart_
            && QLineF(*dragStart_, static_cast<QMouseEvent *>(event)->globalPosition()).length()
                   >= overlay_metrics::bannerDragDistance) {
            dragged_ = true;
            // The press has already put the button down and its release will be swallowed, so
            // without this it would stay down.
            if (auto *button = qobject_cast<QAbstractButton *>(watched))
                button->setDown(false);
            dismissBanner();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        // Only the start is forgotten; dragged_ lasts until the next press or a new banner, and is
        // what swallows this release.
        dragStart_.reset();
        if (dragged_)
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void OrvMain::dismissBanner()
{
    if (interface_)
        interface_->setNotification(std::nullopt);
}

#include "moc_OrvMain.cpp"
