/*
 * Lays the top bar, the search field and the account menu panel over the page, and derives their
 * look from the state of Engine and Network. A change in either goes through scheduleRefresh() to
 * refresh(), which picks the bar's look, rebuilds its leading part when its content differs,
 * builds or drops the panel, and ends in layOut(). Buttons don't open or close the panel
 * themselves: they set the engine's showSystemPopover flag, and the refresh brings the panel into
 * line. layOut() also sets the widget's mask, so clicks outside the bar, search field and panel
 * fall through to the page below.
 */
#include "features/account/MainMenuView.h"

#include "features/account/AccountStyles.h"
#include "features/business/BusinessActionsView.h"
#include "features/account/MainMenuButton.h"
#include "features/account/Website.h"
#include "features/discovery/SearchView.h"

#include "session/Engine.h"
#include "session/Network.h"

#include "widgets/overlay/DividerView.h"
#include "foundation/coding/JsonCoding.h"
#include "platform/image/RemoteImage.h"
#include "ui-kit/BlurView.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/FormControls.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/ImageEffects.h"
#include "ui-kit/ImageGraphicsEffect.h"
#include "ui-kit/Palette.h"
#include "ui-kit/Shapes.h"
#include "ui-kit/SymbolView.h"
#include "ui-kit/TeraButtonStyle.h"
#include "ui-kit/TemplateArt.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using engine::NavigationViewMode;

constexpr double logoWidth = 102;
// The ratio is 4.25, so a logo 102 wide is 24 high.
constexpr double logoAspect = 204.0 / 48.0;
constexpr double backSymbolHeight = 16;
constexpr int backTrailingInset = 20;
// Room below the bar for the transparent look's shadow.
constexpr int barShadowReach = 8;

// The kinds of page the bar tells apart; the two showcase kinds get the transparent bar.
enum class PageKind { none, showcaseView, showcaseEdit, other };

PageKind pageKind(const Engine &engine)
{
    if (!engine.navigationView())
        return PageKind::none;
    // The mode can be null although a page is shown; such a page counts as "other".
    const NavigationViewMode *page = engine.navigationViewMode();
    if (page && std::holds_alternative<NavigationViewMode::ShowcaseView>(page->page()))
        return PageKind::showcaseView;
    if (page && std::holds_alternative<NavigationViewMode::ShowcaseEdit>(page->page()))
        return PageKind::showcaseEdit;
    return PageKind::other;
}

// The loader of a page's record; null for a page without one.
NetworkLoaderBase *pageLoader(const NavigationViewMode &page)
{
    // The test is made at compile time for each page type: one with a loader member gives its raw
    // pointer, which the page still owns, and the rest give null. A new page type with a member of
    // that name is picked up without a change here.
    return std::visit(
        [](const auto &p) -> NetworkLoaderBase * {
            if constexpr (requires { p.loader; })
                return p.loader.get();
            else
                return nullptr;
        },
        page.page());
}

// The menu panel's clip: only its bottom-left corner is rounded.
class BottomLeftClip : public ImageGraphicsEffect {
public:
    using ImageGraphicsEffect::ImageGraphicsEffect;

protected:
    void draw(QPainter *painter) override
    {
        QPointF offset;
        // sourceImage also fills in the offset at which the content has to be drawn back. A null
        // image means there is nothing to draw.
        QImage content = sourceImage(offset);
        if (content.isNull())
            return;
        // The path is made in device-independent units: on a display with a ratio of 2, content
        // 600 pixels wide gives a path 300 wide. The third radius is the bottom-left one.
        effects::clip(content, kit::roundedCorners(content.deviceIndependentSize(), 0, 0, globalCornerRadius, 0));
        painter->drawImage(offset, content);
    }
};

// The "pelmox" art: its own colours, or the button's label colour as a template.
class LogoArt : public QWidget {
public:
    // The logo's button underneath has to get the clicks, so the art lets the mouse through.
    explicit LogoArt(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(int(logoWidth), int(logoWidth / logoAspect));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setTemplate(bool asTemplate)
    {
        asTemplate_ = asTemplate;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The tint is read at each paint, so the art takes the label colour the button has at that
        // moment. No tint leaves the art in its own colours.
        const std::optional<QColor> tint = asTemplate_ ? std::optional<QColor>(palette().color(QPalette::ButtonText))
                                                       : std::nullopt;
        painter.drawImage(QPointF(0, 0),
                          template_art::image(QStringLiteral("pelmox"), QSizeF(size()), devicePixelRatioF(), tint));
    }

private:
    bool asTemplate_ = false;
};

// The bar's backdrop in the transparent look: black at a nearly invisible opacity, which still takes clicks.
class ClearBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.00001f)); }
};

// Makes a plain text link for the panel. It has no parent yet: the layout it is added to gives it
// one.
KitButton *menuLinkButton(const QString &text)
{
    auto *button = new KitButton(account_style::menuLink(ColorSchemeProvider::shared().scheme()));
    account_style::followScheme(*button, [](ColorScheme scheme) { return account_style::menuLink(scheme); });
    button->setText(text);
    button->setFont(account_style::menuFont());
    button->setLabelPadding(QMarginsF(2, defaultSpacing, 2, defaultSpacing));
    return button;
}

} // namespace

MainMenuView::MainMenuView(Engine &engine, Network &network, QWidget *parent)
    : QWidget(parent), engine_(engine), network_(network), bar_(new ClearBar(this)), barBackdrop_(new BlurView(bar_)),
      leading_(new QWidget), logo_(new KitButton(account_style::menuLink(ColorScheme::light), bar_)),
      search_(new SearchView(network, this))
{
    // The backdrop is not in the row's layout, so it must be stacked behind the bar's other
    // children here and sized by layOut().
    barBackdrop_->lower();
    auto *row = new QHBoxLayout(bar_);
    row->setContentsMargins(int(defaultPadding + leadingInset), 0, defaultPadding, 0);
    row->setSpacing(0);
    row->addWidget(leading_);
    row->addStretch(1);
    row->addWidget(logo_);
    auto *leadingRow = new QHBoxLayout(leading_);
    leadingRow->setContentsMargins(0, 0, 0, 0);
    leadingRow->setSpacing(0);

    account_style::followScheme(
        *logo_, [](ColorScheme scheme) { return account_style::menuLink(scheme, account_style::platformAccent()); });
    logo_->setAccessibleName(tr("Account menu"));
    auto *logoLayout = new QHBoxLayout(logo_);
    logoLayout->setContentsMargins(0, 0, 0, 0);
    logoArt_ = new LogoArt(logo_);
    logoLayout->addWidget(logoArt_);
    // Only the flag changes here; the panel follows when the engine's change signal leads to a
    // refresh.
    connect(logo_, &QAbstractButton::clicked, this,
            [this] { engine_.setShowSystemPopover(!engine_.showSystemPopover()); });

    // Both sources matter: the engine holds the page and the popover flag, the network the
    // signed-in user. The first refresh below runs directly, so that the bar is complete before
    // any signal arrives.
    connect(&engine_, &InterfaceEngine::changed, this, &MainMenuView::scheduleRefresh);
    connect(&network_, &OrvAuthCore::changed, this, &MainMenuView::scheduleRefresh);
    refresh();
}

// Change signals end here rather than in refresh(), which leaves the moment of the refresh to
// refreshLater_.
void MainMenuView::scheduleRefresh()
{
    refreshLater_.request();
}

// The bar is transparent only over a showcase, viewed or edited, while the menu is closed. Opening
// the menu there makes it opaque, as does going to another page or to none.
bool MainMenuView::isHeaderOpaque() const
{
    const PageKind kind = pageKind(engine_);
    return (kind != PageKind::showcaseView && kind != PageKind::showcaseEdit) || engine_.showSystemPopover();
}

// Brings the widgets into line with the current state and may run at any time: each step either
// sets a value outright or first checks whether its work is already done.
void MainMenuView::refresh()
{
    const bool opaque = isHeaderOpaque();
    barBackdrop_->setVisible(opaque);
    if (opaque) {
        // The bar owns its effect, so setting null also deletes the shadow; the next transparent
        // phase makes a new one.
        bar_->setGraphicsEffect(nullptr);
    } else if (!bar_->graphicsEffect()) {
        auto *shadow = new QGraphicsDropShadowEffect;
        shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.68f));
        shadow->setBlurRadius(2 * 4);
        shadow->setOffset(0, 2);
        bar_->setGraphicsEffect(shadow);
    }
    // The cast holds because the constructor puts nothing but a LogoArt in logoArt_.
    static_cast<LogoArt *>(logoArt_)->setTemplate(!opaque);
    rebuildLeading();

    if (engine_.showSystemPopover() && !panel_)
        buildPanel();
    else if (!engine_.showSystemPopover() && panel_)
        dropPanel();
    // This comes last because a panel just built has no geometry yet and the mask has to include
    // it.
    layOut();
}

// Shows the back button and titles of the current page, or the profile button when there is no
// page. A key describing the content decides whether the widgets are replaced at all.
void MainMenuView::rebuildLeading()
{
    const PageKind kind = pageKind(engine_);
    const NavigationPage page = engine_.navigationView();
    const User::Personal *user = network_.personal();
    // The key must cover whatever the widgets are built from. For a page that is its address,
    // kind, title and subtitle: when a record loads and the title goes from empty to "Loft", the
    // key differs and the labels are made. For a user it is the whole encoded record, so a new
    // name or picture counts too. Title and subtitle go into one arg() call, so a "%4" typed in a
    // title is not taken for a placeholder.
    const QString key = page ? QStringLiteral("page %1 %2 %3 %4")
                                   .arg(quintptr(page.get()))
                                   .arg(int(kind))
                                   .arg(page->title().value_or(QString()), page->subtitle().value_or(QString()))
                        : user
                            ? QStringLiteral("user ") + QString::fromStdString(json_coding::encodeString(user->micro))
                            : QStringLiteral("nobody");
    // Most refreshes, such as opening the menu, change nothing here; returning keeps the widgets
    // and their focus or pressed state.
    if (key == leadingKey_)
        return;
    leadingKey_ = key;
    auto *layout = static_cast<QHBoxLayout *>(leading_->layout());
    // Taking item 0 until none is left empties the layout. Items and widgets are freed separately:
    // the layout item at once, the widget later, because a click on the back button can be what
    // led here. Until then it is hidden, so old and new content don't show together. Spacing items
    // have no widget.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }

    // The title and subtitle come from the page's record, once it has loaded.
    if (const NavigationViewMode *mode = engine_.navigationViewMode())
        if (NetworkLoaderBase *loader = pageLoader(*mode))
            connect(loader, &NetworkLoaderBase::changed, this, &MainMenuView::scheduleRefresh, Qt::UniqueConnection);

    // The profile button is made signed in or not. Signed out it has no picture or name, and the
    // minimum size below keeps it from collapsing.
    if (!page) {
        profile_ = new KitButton(TeraButtonCellStyle(globalCornerRadius));
        profile_->setAccessibleName(tr("Your profile"));
        connect(profile_, &QAbstractButton::clicked, &network_, &Network::showPersonalView);
        if (user) {
            auto *label = new QHBoxLayout(profile_);
            label->setContentsMargins(defaultSpacing / 2, 2, defaultSpacing, 2);
            const int side = int(rawValue(Fibonacci::large));
            auto *picture = new imaging::RemoteImage;
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            picture->setFixedSize(side, side);
            picture->setContentMode(imaging::RemoteImage::ContentMode::fill);
            // Half the side as radius makes the square picture a circle.
            picture->setCornerRadius(side / 2.0);
            picture->setPlaceholder(
                new SymbolView(QStringLiteral("person.crop.circle.fill"), side,
                               app_palette::hierarchyLow().resolved(ColorSchemeProvider::shared().scheme())));
            if (user->micro.profilePicURL)
                picture->setUrl(QUrl(QString::fromStdString(*user->micro.profilePicURL), QUrl::StrictMode));
            auto *name = new QLabel(engine::fullName(user->micro));
            name->setObjectName(QStringLiteral("profileName"));
            // The name is the user's own text, so it must not be read as markup.
            name->setTextFormat(Qt::PlainText);
            name->setAttribute(Qt::WA_TransparentForMouseEvents);
            name->setFont(typography::kernedFont(typography::systemFont(TextStyle::headline, FontDesign::standard),
                                                 FontWeight::medium, KerningLevel::narrow));
            account_style::followScheme(*name, app_palette::hierarchyHigh());
            label->addWidget(picture);
            label->addWidget(name);
        }
        profile_->setMinimumSize(int(rawValue(Fibonacci::large)) + defaultSpacing, int(rawValue(Fibonacci::large)) + 4);
        layout->addWidget(profile_);
        return;
    }

    // The title over a viewed showcase is white in both schemes, because it lies on the showcase
    // and not on a bar in the scheme's colours. The editing page keeps the usual colours.
    const bool onViewedShowcase = kind == PageKind::showcaseView;
    const DynamicColor titleColor = onViewedShowcase ? DynamicColor{Qt::white, Qt::white}
                                                     : app_palette::hierarchyHigh();
    const DynamicColor subtitleColor = onViewedShowcase ? app_palette::highkey() : app_palette::hierarchyLow();
    back_ = new KitButton(account_style::menuLink(ColorSchemeProvider::shared().scheme()));
    // The resolved colour would be right for one scheme only, so the callback keeps the dynamic
    // colour and resolves it for each scheme it is given.
    account_style::followScheme(*back_, [titleColor](ColorScheme scheme) {
        return account_style::menuLink(scheme, titleColor.resolved(scheme));
    });
    back_->setSymbol(QStringLiteral("chevron.left"), backSymbolHeight);
    back_->setAccessibleName(tr("Back"));
    // The platform's own "back" keys press this button, and the shortcut goes away with it.
    back_->setShortcut(QKeySequence::Back);
    connect(back_, &QAbstractButton::clicked, &engine_, &InterfaceEngine::navigateBack);
    layout->addWidget(back_);
    layout->addSpacing(backTrailingInset);

    auto *titles = new QWidget;
    auto *column = new QVBoxLayout(titles);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A missing title or subtitle gets no label at all, so it leaves no blank line in the column.
    if (const std::optional<QString> text = page->title()) {
        title_ = new QLabel(*text);
        title_->setTextFormat(Qt::PlainText);
        title_->setFont(
            typography::kernedFont(TextStyle::title2, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
        account_style::followScheme(*title_, titleColor);
        column->addWidget(title_);
    }
    if (const std::optional<QString> text = page->subtitle()) {
        auto *subtitle = new QLabel(*text);
        subtitle->setObjectName(QStringLiteral("subtitle"));
        subtitle->setTextFormat(Qt::PlainText);
        subtitle->setFont(account_style::menuFont());
        // The negative top margin draws the text upwards, closer to the title.
        subtitle->setContentsMargins(0, -4, 0, 0);
        account_style::followScheme(*subtitle, subtitleColor);
        column->addWidget(subtitle);
    }
    layout->addWidget(titles);
}

// Builds the panel for one opening of the menu. The rows are chosen by whether a user is signed in
// now; refresh() does not rebuild an open panel, so its rows stay as they are until the menu is
// opened again.
void MainMenuView::buildPanel()
{
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("accountMenu"));
    panel_->setGraphicsEffect(new BottomLeftClip);
    // The backdrop is created before the scroll area and so lies below it. Both are direct
    // children of the panel without a layout; layOut() stretches them over it.
    auto *backdrop = new BlurView(panel_);
    backdrop->setObjectName(QStringLiteral("backdrop"));
    auto *scroll = new QScrollArea(panel_);
    scroll->setObjectName(QStringLiteral("scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *stack = new QWidget;
    scroll->setWidget(stack);
    stack->setAutoFillBackground(false); // set by setWidget: the blur shows through
    auto *column = new QVBoxLayout(stack);
    // Half the default inset at the sides: the row of four links needs the panel's width.
    column->setContentsMargins(defaultSpacing, defaultPadding, defaultSpacing, defaultPadding);
    column->setSpacing(int(rawValue(Fibonacci::small)));

    const bool signedIn = network_.personal() != nullptr;
    // The binding reads and writes the engine's flag, so this view can close the menu without
    // knowing of the panel.
    column->addWidget(
        new BusinessActionsView(network_, engine_,
                                Binding<bool>{[this] { return engine_.showSystemPopover(); },
                                              [this](const bool &shown) { engine_.setShowSystemPopover(shown); }}));
    column->addWidget(new DividerView(engine_));
    // Signed in, the row signs out; signed out, it opens the sign-in screen.
    MainMenuButton *session = nullptr;
    if (signedIn) {
        session = new MainMenuButton(QStringLiteral("Sign Out"),
                                     DynamicColor{::palette::dreamRed(), ::palette::dreamRed()},
                                     QStringLiteral("rectangle.righthalf.inset.fill.arrow.right"));
        connect(session, &QAbstractButton::clicked, this, &MainMenuView::signOut);
    } else {
        session = MainMenuButton::signIn();
        connect(session, &QAbstractButton::clicked, this, &MainMenuView::signIn);
    }
    column->addWidget(session, 0, Qt::AlignLeft);
    column->addWidget(new DividerView(engine_));

    auto *registerBusiness = menuLinkButton(tr("Register Business"));
    // Registering a business belongs to an account.
    registerBusiness->setEnabled(signedIn);
    connect(registerBusiness, &QAbstractButton::clicked, this, [this] {
        // The page is pushed before the menu closes; the panel itself goes only with the refresh.
        engine_.pushPage(NavigationViewMode(NavigationViewMode::BusinessCreate{}));
        engine_.setShowSystemPopover(false);
    });
    column->addWidget(registerBusiness, 0, Qt::AlignLeft);
    auto *clearCache = menuLinkButton(tr("Clear Cache"));
    connect(clearCache, &QAbstractButton::clicked, this, [this] {
        engine_.clearCaches();
        // This link exists only while the menu is open, so the toggle closes it.
        engine_.setShowSystemPopover(!engine_.showSystemPopover());
    });
    column->addWidget(clearCache, 0, Qt::AlignLeft);
    column->addWidget(new DividerView(engine_));

    auto *links = new QHBoxLayout;
    links->setSpacing(defaultSpacing);
    auto *privacy = menuLinkButton(tr("Privacy"));
    connect(privacy, &QAbstractButton::clicked, this,
            [this] { showWebPage(website::page(QStringLiteral("/privacy"))); });
    auto *terms = menuLinkButton(tr("Terms"));
    connect(terms, &QAbstractButton::clicked, this, [this] { showWebPage(website::page(QStringLiteral("/terms"))); });

    auto *account = new QToolButton;
    account->setObjectName(QStringLiteral("account"));
    account->setText(tr("Account"));
    account->setFont(account_style::menuFont());
    account->setAutoRaise(true);
    // The button has no action of its own: a press opens its menu at once.
    account->setPopupMode(QToolButton::InstantPopup);
    account->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    // A plain QToolButton has no kit style to follow the scheme, so its label colour is set by
    // hand, in a copy of its palette that leaves the other roles alone.
    const auto tintAccount = [account](ColorScheme scheme) {
        QPalette palette = account->palette();
        palette.setColor(QPalette::ButtonText, app_palette::hierarchyMedium().resolved(scheme));
        account->setPalette(palette);
    };
    tintAccount(ColorSchemeProvider::shared().scheme());
    // The button is the connection's context object, so the connection ends with it and the
    // captured pointer is not used after the panel is deleted.
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, account, tintAccount);
    auto *accountMenu = new QMenu(account);
    QAction *deleteAction = accountMenu->addAction(
        form_controls::symbolIcon(QStringLiteral("exclamationmark.octagon.fill"), ::palette::dreamRed()),
        tr("Delete Account"));
    deleteAction->setObjectName(QStringLiteral("deleteAccount"));
    // Only a signed-in user has an account to delete.
    deleteAction->setEnabled(signedIn);
    connect(deleteAction, &QAction::triggered, this, &MainMenuView::deleteAccount);
    account->setMenu(accountMenu);

    auto *support = menuLinkButton(tr("Support"));
    connect(support, &QAbstractButton::clicked, this, [] { QDesktopServices::openUrl(website::supportMail()); });
    // The casts give the list a single element type, since one of the four is not a KitButton.
    for (QWidget *link : {static_cast<QWidget *>(privacy), static_cast<QWidget *>(terms),
                          static_cast<QWidget *>(account), static_cast<QWidget *>(support)})
        links->addWidget(link);
    links->addStretch(1);
    column->addLayout(links);
    // The stretch takes the spare height, which keeps the rows at the top of a tall panel.
    column->addStretch(1);
    // Escape closes the menu, as a click beside it does.
    auto *close = new QShortcut(QKeySequence::Cancel, panel_);
    // The shortcut belongs to the panel, so it is there only as long as the menu is.
    connect(close, &QShortcut::activated, this, [this] { engine_.setShowSystemPopover(false); });
    // A child added to a parent that is already visible stays hidden until it is shown.
    panel_->show();
}

// The click that closed the menu may come from one of the panel's own buttons, so the panel is
// hidden now and deleted later. The pointer is cleared at once, which lets refresh() build a new
// panel before the old one is gone.
void MainMenuView::dropPanel()
{
    panel_->hide();
    panel_->deleteLater();
    panel_ = nullptr;
}

// Places everything by hand, since the parts overlap and the view has no layout. The order of the
// raise() calls matters: the panel goes above the bar, then the search field above both, so that
// its hits are not covered.
void MainMenuView::layOut()
{
    bar_->setGeometry(0, 0, width(), int(globalPageTopPadding));
    barBackdrop_->setGeometry(bar_->rect());
    // The field is as large as it asks to be, but no larger than the view, and centred: 300 wide
    // in a view of 1000, it starts at 350.
    const QSize searchSize = search_->sizeHint().boundedTo(size());
    search_->setGeometry((width() - searchSize.width()) / 2, int(globalPageTopPadding / 6), searchSize.width(),
                         searchSize.height());
    // The mask cuts off painting as well as clicks, so the region reaches below the bar to leave
    // the shadow visible.
    QRegion clickable(0, 0, width(), int(globalPageTopPadding) + barShadowReach);
    clickable += search_->geometry();
    if (panel_) {
        const double inset = rawValue(Fibonacci::xxxSmall);
        // In a narrow window the panel gives up menuWidth and keeps the inset at both sides.
        const int panelWidth = int(std::min<double>(menuWidth, width() - 2 * inset));
        const QRect area(int(width() - inset - panelWidth), int(globalPageTopPadding), panelWidth,
                         int(height() - globalPageTopPadding - inset));
        panel_->setGeometry(area);
        // Only direct children are resized; a recursive search would stretch each row and label
        // over the whole panel too.
        for (QWidget *child : panel_->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            child->setGeometry(panel_->rect());
        panel_->raise();
        clickable += area;
    }
    search_->raise();
    // The view may cover the whole page, and what lies outside this region must stay usable. A
    // part that moves or grows without a new mask would be cut off.
    setMask(clickable);
}

void MainMenuView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// As the view has no layout of its own, Qt reports a child's changed size hint to it as a
// LayoutRequest event.
bool MainMenuView::event(QEvent *event)
{
    // The search field grows and shrinks with its hits.
    if (event->type() == QEvent::LayoutRequest)
        layOut();
    return QWidget::event(event);
}

void MainMenuView::showWebPage(const QUrl &url)
{
    network_.showURLOverlay(url);
    // Called from the panel's links, so the flag is set and the toggle closes the menu.
    engine_.setShowSystemPopover(!engine_.showSystemPopover());
}

void MainMenuView::signIn()
{
    // The menu is closed first, so that it does not stay open over the sign-in screen.
    engine_.setShowSystemPopover(false);
    network_.showSignIn();
}

void MainMenuView::signOut()
{
    engine_.setShowSystemPopover(false);
    network_.signOut();
}

// First of two questions before the deletion: confirming leads to confirmDeletion(), and only
// confirming there leads to deleteNow(). Declining either one just closes the toast.
void MainMenuView::deleteAccount()
{
    // The engine holds the toast, which can outlive this view, so the callbacks go through a
    // guarded pointer and do nothing once the view is gone.
    QPointer<MainMenuView> self(this);
    engine_.toast(ToastItem{
        tr("Please confirm"),
        tr("This will permanently delete your user account. Your data will be permanently destroyed as applicable. "
           "This cannot be undone."),
        QStringLiteral("hand.raised.circle"),
        [self] {
            if (self)
                self->confirmDeletion();
        },
        [self] {
            if (self)
                self->closeToast();
        }});
}

void MainMenuView::confirmDeletion()
{
    // The first question has to go before the second is set: closing afterwards would take away
    // the new one.
    closeToast();
    QPointer<MainMenuView> self(this);
    engine_.toast(ToastItem{tr("Delete user account"),
                            tr("Are you sure? This action will delete your account and cannot be undone."),
                            QStringLiteral("person.crop.circle.fill.badge.minus"),
                            [self] {
                                if (self)
                                    self->deleteNow();
                            },
                            [self] {
                                if (self)
                                    self->closeToast();
                            }});
}

// Sends the request and reports its outcome. The callback uses guarded pointers to the engine and
// the network, not this view, so the result is still shown if the view has gone; that is also why
// its texts use QObject::tr.
void MainMenuView::deleteNow()
{
    closeToast();
    QPointer<Engine> engine(&engine_);
    QPointer<Network> network(&network_);
    network_.deleteUser([engine, network](bool deleted) {
        // With either object gone there is nobody to sign out or no place for the message, so the
        // answer is dropped.
        if (!engine || !network)
            return;
        if (!deleted) {
            // The account is still there: the user stays signed in.
            engine->toast(ToastItem{QObject::tr("Account Not Deleted"),
                                    QObject::tr("Your account could not be deleted. Please try again later."),
                                    QStringLiteral("exclamationmark.triangle.fill"),
                                    {},
                                    {}});
            return;
        }
        // Signing out clears the user's toasts: it goes first, so that the confirmation stays.
        network->signOut();
        engine->toast(ToastItem{QObject::tr("Account deleted."),
                                QObject::tr("Your account has been permanently removed. Please sign in with another "
                                            "account to continue using Pelmox."),
                                QStringLiteral("rectangle.righthalf.inset.fill.arrow.right"),
                                {},
                                {}});
        // None of the steps before this closes the menu, and its rows were built for a signed-in
        // user. After a failed deletion it is left as it was.
        engine->setShowSystemPopover(false);
    });
}

// Clears the engine's current toast, whichever it is, so it must run before a new one is set.
void MainMenuView::closeToast()
{
    engine_.setToast(std::nullopt);
}

#include "moc_MainMenuView.cpp"
