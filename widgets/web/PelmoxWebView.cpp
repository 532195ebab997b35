/*
 * Puts a toolbar over the store's web view and keeps both in step with the page and the colour
 * scheme. The constructor adopts the view, builds the row and wires the signals, then calls
 * applyScheme and refresh for the first state. After that the store's changed signal drives
 * refresh, which also takes in a replaced view, and scheme changes drive applyScheme. The first
 * show event starts the load, and resizing runs placeLayers.
 */
#include "widgets/web/PelmoxWebView.h"

#include "widgets/web/ExternalWindowPage.h"
#include "widgets/web/WebViewStore.h"

#include "service/account/InterfaceEngine.h"
#include "platform/http/WebUrl.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/BlurView.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/StyleEffect.h"
#include "ui-kit/Typography.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QStackedLayout>
#include <QWebEngineHistory>
#include <QWebEngineView>

namespace {

constexpr double buttonFrame = 32;
constexpr double symbolSize = 22;
constexpr double titleOpacity = 0.5;

ColorScheme scheme()
{
    return ColorSchemeProvider::shared().scheme();
}

VaroButtonStyle toolbarButtonStyle()
{
    return VaroButtonStyle({.accent = app_palette::hierarchyLow().resolved(scheme()),
                            .borderRadius = rawValue(Fibonacci::xxSmall),
                            .cornerRadius = rawValue(Fibonacci::large),
                            .shadowEnabled = true,
                            .shadowRadius = rawValue(Fibonacci::xSmall),
                            .shadowOffset = QPointF(0, rawValue(Fibonacci::xxSmall))});
}

KitButton *toolbarButton(const QString &symbol, const QString &toolTip)
{
    // Made without a parent; adding the button to the row's layout gives it one.
    auto *button = new KitButton(toolbarButtonStyle());
    button->setSymbol(symbol, symbolSize);
    // The symbol gets (32 - 22) / 2 = 5 on each side to fill the frame, and defaultPadding comes
    // on top of that.
    const double inset = defaultPadding + (buttonFrame - symbolSize) / 2;
    button->setLabelPadding(QMarginsF(inset, inset, inset, inset));
    button->setToolTip(toolTip);
    // A click leaves the keyboard focus where it was, for instance in the page.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

QColor PelmoxWebView::background(bool dark)
{
    return dark ? QColor(Qt::black) : QColor(Qt::white);
}

PelmoxWebView::PelmoxWebView(const QUrl &url, WebViewStore &store, InterfaceEngine &engine, QWidget *parent)
    : QWidget(parent), url_(url), store_(store), engine_(engine), toolbar_(new QWidget(this)),
      close_(toolbarButton(QStringLiteral("xmark"), tr("Close"))),
      back_(toolbarButton(QStringLiteral("chevron.left"), tr("Back"))),
      forward_(toolbarButton(QStringLiteral("chevron.right"), tr("Forward"))), title_(new QLabel)
{
    // The view becomes this widget's child, yet the store still deletes it. The store's QPointer
    // turns null if this widget goes first, so the view is not deleted twice.
    store_.webView()->setParent(this);
    // A newly adopted child lands on top of its siblings, and toolbar_ was made earlier, so the
    // view has to go below it.
    store_.webView()->lower();

    title_->setFont(
        typography::kernedFont(TextStyle::headline, FontDesign::standard, FontWeight::regular, KerningLevel::narrow));
    // The title comes from the web page, so markup in it is shown as text.
    title_->setTextFormat(Qt::PlainText);
    StyleEffect::applyShaGlow(*title_, ShaGlow::preset(ShaGlow::Size::small, ShaGlow::Dynamic{}, std::nullopt));

    // The row on a blurred backdrop clipped to small corners, with a glow under the whole bar.
    auto *panel = new QWidget;
    ClipEffect::apply(*panel, globalSmallCornerRadius);
    auto *layers = new QStackedLayout(panel);
    layers->setStackingMode(QStackedLayout::StackAll);
    auto *row = new QWidget;
    layers->addWidget(new BlurView);
    layers->addWidget(row);
    // StackAll keeps both layers visible and the current one is raised, which puts the row above
    // the blur.
    layers->setCurrentWidget(row);
    auto *items = new QHBoxLayout(row);
    items->setContentsMargins(defaultPadding, 0, defaultPadding, 0);
    items->setSpacing(defaultSpacing);
    items->addWidget(close_);
    items->addWidget(back_);
    items->addWidget(forward_);
    // The two stretches centre the title in the space right of the buttons, not in the whole bar.
    items->addStretch();
    items->addWidget(title_);
    items->addStretch();
    auto *outer = new QVBoxLayout(toolbar_);
    outer->setContentsMargins({});
    outer->addWidget(panel);
    StyleEffect::applyShaGlow(*toolbar_, ShaGlow{4, 0.5, QPointF(0, 3), ShaGlow::Dynamic{}, std::nullopt});

    connect(close_, &QAbstractButton::clicked, this, [this] { engine_.setOverlayView(nullptr); });
    // The view is looked up at each click, so the button follows the store to a replaced view.
    connect(back_, &QAbstractButton::clicked, this, [this] { store_.webView()->back(); });
    connect(forward_, &QAbstractButton::clicked, this, [this] { store_.webView()->forward(); });
    connect(&store_, &WebViewStore::changed, this, &PelmoxWebView::refresh);
    if (auto *page = qobject_cast<ExternalWindowPage *>(store_.webView()->page())) {
        connect(page, &ExternalWindowPage::navigationRefused, this, &PelmoxWebView::tellRefused);
    }
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, &PelmoxWebView::applyScheme);
    applyScheme();
    refresh();
}

void PelmoxWebView::applyScheme()
{
    const ColorScheme current = scheme();
    const QColor back = background(current == ColorScheme::dark);
    store_.webView()->page()->setBackgroundColor(back);
    // A button style holds colours already resolved for one scheme, so it is built anew on each
    // change.
    for (KitButton *button : {close_, back_, forward_})
        button->setButtonStyle(toolbarButtonStyle());
    QColor titleColor = app_palette::hierarchyLow().resolved(current);
    // Scales the colour's own alpha instead of replacing it: 0.8 becomes 0.4.
    titleColor.setAlphaF(titleColor.alphaF() * titleOpacity);
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, titleColor);
    title_->setPalette(palette);
    update();
}

void PelmoxWebView::tellRefused(const QUrl &url)
{
    engine_.notify(InterfaceEngine::refusedWebPage(url));
}

// For a page at host/a, RemoveScheme leaves //host/a and mid(2) cuts the slashes, so the title
// "host/a" gives an empty string.
QString PelmoxWebView::pageTitle(const QString &title, const QUrl &url)
{
    // Without a <title>, WebEngine reports the address (without its scheme) as the title.
    const bool isAddress = title == url.toString() || title == url.toString(QUrl::RemoveScheme).mid(2);
    return isAddress ? QString() : title;
}

void PelmoxWebView::refresh()
{
    QWebEngineView *view = store_.webView();
    if (view->parentWidget() != this) {
        // The store was handed another view: it takes the old one's place.
        view->setParent(this);
        view->page()->setBackgroundColor(background(scheme() == ColorScheme::dark));
        // The new view gets no resize event from this widget, so it is placed here, and the
        // toolbar is raised above it again.
        placeLayers();
        // Changing the parent hides a widget, so the view must be shown explicitly.
        view->show();
    }
    back_->setEnabled(view->history()->canGoBack());
    forward_->setEnabled(view->history()->canGoForward());
    title_->setText(pageTitle(view->title(), view->url()));
}

void PelmoxWebView::showEvent(QShowEvent *event)
{
    // Show events come again after each hide; loaded_ lets only the first one through, so a
    // refused address is not reported twice either.
    QWidget::showEvent(event);
    if (loaded_)
        return;
    loaded_ = true;
    if (http::isWebURL(url_))
        store_.webView()->load(url_);
    else
        tellRefused(url_);
}

void PelmoxWebView::placeLayers()
{
    // The toolbar at its own height, the page below it down to the view's bottom.
    const int toolbarHeight = toolbar_->sizeHint().height();
    // No layout manages the toolbar and the view, so their geometry is set by hand from the size
    // hint.
    toolbar_->setGeometry(0, 0, width(), toolbarHeight);
    toolbar_->raise();
    // With a height of 30 and a toolbar of 44 the page gets 0, not -14.
    store_.webView()->setGeometry(0, toolbarHeight, width(), std::max(0, height() - toolbarHeight));
}

void PelmoxWebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLayers();
}

void PelmoxWebView::paintEvent(QPaintEvent *)
{
    // Fills the strip behind the toolbar, which the page does not cover.
    QPainter(this).fillRect(rect(), background(scheme() == ColorScheme::dark));
}

#include "moc_PelmoxWebView.cpp"
