/*
 * Switches one layer between a PDF, a supplied web page, a placeholder label and nothing.
 * setOverlay() compares the wanted value with what is shown, keeps or updates it where it can, and
 * otherwise clears everything before building anew. The child pointers double as the state:
 * clear() nulls them together, and the resize and button code skips the null ones. Closing is only
 * requested by signal; the document stays until setOverlay() is called with another value.
 */
#include "widgets/overlay/DocumentOverlay.h"

#include "widgets/overlay/OverlaySheets.h"
#include "platform/http/WebUrl.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/PDFKitView.h"
#include "ui-kit/TeraButtonStyle.h"

#include <QLabel>
#include <QShortcut>

DocumentOverlay::DocumentOverlay(const InterfaceEngine &engine, OverlaySheets *pages, QWidget *parent)
    : QWidget(parent), engine_(engine), pages_(pages)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DocumentOverlay::setOverlay(const OverlayValue &value)
{
    // A null value or another kind of overlay gives a null mode, which ends in clear() below.
    const auto *mode = dynamic_cast<const OverlayViewMode *>(value.get());
    if (mode && mode->kind == OverlayViewMode::Kind::pdf) {
        if (pdf_) {
            pdf_->setUrl(mode->url);
            return;
        }
        clear();
        pdf_ = new PDFKitView(mode->url);
        showClosable(pdf_, true);
        return;
    }
    const bool website = mode && mode->kind == OverlayViewMode::Kind::website && http::isWebURL(mode->url);
    // The placeholder label does not count as shown here: webPage_ is null then, so the label is
    // rebuilt on each call.
    if (website && webPage_ && webURL_ == mode->url)
        return;
    clear();
    if (!website)
        return;
    if (QWidget *page = pages_ ? pages_->webPage(mode->url) : nullptr) {
        webPage_ = page;
        webURL_ = mode->url;
        // The page brings its own close control.
        showClosable(webPage_, false);
        return;
    }
    webText_ = new QLabel(tr("Web View"), this);
    webText_->setAlignment(Qt::AlignCenter);
    webText_->setGeometry(rect());
    webText_->show();
}

void DocumentOverlay::showClosable(QWidget *document, bool closeButton)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Opaque while a document fills it: the layers beneath are then not painted, so their animations
    // leave the main thread, where a web page's engine runs its work, to the document.
    setAutoFillBackground(true);
    // setParent() hides a widget, so show() has to come after it.
    document->setParent(this);
    document->setGeometry(rect());
    document->show();
    // Owned by the document, the shortcut is deleted with it, so a replaced document leaves no
    // second Escape handler behind.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), document);
    connect(escape, &QShortcut::activated, this, &DocumentOverlay::closeRequested);
    if (!closeButton)
        return;

    const ColorSet &colors = engine_.colors();
    closeButton_ = new KitButton(TeraButtonStyle({.accent = colors.hierarchyHigh,
                                                  .pressedAccent = colors.hierarchyLow,
                                                  .backgroundColor = colors.bgOn,
                                                  .pressedBackground = colors.bgOff,
                                                  .circle = true}),
                                 this);
    closeButton_->setSymbol(QStringLiteral("xmark"), rawValue(Fibonacci::medium));
    closeButton_->setLabelPadding(QMarginsF(9, 9, 9, 9));
    closeButton_->setToolTip(tr("Close"));
    connect(closeButton_, &QAbstractButton::clicked, this, &DocumentOverlay::closeRequested);
    placeCloseButton();
    closeButton_->show();
}

void DocumentOverlay::clear()
{
    for (QWidget *child : std::initializer_list<QWidget *>{pdf_, webPage_, webText_, closeButton_}) {
        if (child) {
            // deleteLater() keeps the child alive until control returns to the event loop; hiding
            // is what takes it off the screen now.
            child->hide();
            child->deleteLater();
        }
    }
    pdf_ = nullptr;
    webPage_ = nullptr;
    webURL_.clear();
    webText_ = nullptr;
    closeButton_ = nullptr;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
}

void DocumentOverlay::placeCloseButton()
{
    if (!closeButton_)
        return;
    closeButton_->adjustSize();
    const int margin = defaultPadding;
    // With a layer 800 wide, a button 40 wide and a margin of 16, say, the button's left edge is
    // at 744.
    closeButton_->move(width() - closeButton_->width() - margin, margin);
    // The document fills the whole layer and would otherwise cover the button.
    closeButton_->raise();
}

void DocumentOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QWidget *child : std::initializer_list<QWidget *>{pdf_, webPage_, webText_})
        if (child)
            child->setGeometry(rect());
    placeCloseButton();
}

#include "moc_DocumentOverlay.cpp"
