/*
 * Stacks the window's layers and keeps them in step with the engine's state. A change signal from
 * the engine or the network requests a refresh, which rereads that state, creates or drops the
 * scrim and the account menu, restores the stacking order and lays the layers out. The blur has
 * its own path: refresh freezes the content and sets a target radius, and the animated value then
 * drives blurContent until the frozen picture can go. A click on the scrim runs the other way and
 * writes to the engine.
 */
#include "app/ContentView.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "app/MainView.h"
#include "app/NavigationStackView.h"
#include "app/ShareSheetView.h"

#include "features/account/MainMenuView.h"
#include "features/discovery/SearchView.h"

#include "widgets/media/OrvMediaMain.h"

#include "ui-kit/AppPalette.h"

#include "ui-kit/AnimatedValue.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/FrozenBlurView.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/SpringVisibility.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Changes that no layer animates itself follow this spring.
const Animation windowSpring = Animation::spring(0.15, 0.98);

} // namespace

ContentView::ContentView(Engine &engine, Network &network, QWidget *parent)
    : QWidget(parent), engine_(engine), network_(network), mainContent_(new QWidget(this)),
      mainView_(new MainView(engine, network, mainContent_)),
      navigationStack_(new NavigationStackView(engine, mainContent_)), blur_(new FrozenBlurView(this)),
      blurRadius_(new AnimatedValue(0, this)), shareSheet_(new ShareSheetView(engine, *this))
{
    blur_->hide();
    connect(blurRadius_, &AnimatedValue::valueChanged, this, &ContentView::blurContent);
    // During an animation even radius 0 counts as shown, so this last pass after settling is what
    // lets the blur hide and thaw.
    connect(blurRadius_, &AnimatedValue::settled, this, [this] { blurContent(blurRadius_->value()); });

    // The upload panel: the title in title 2 and hierarchyLow over the application's upload rows, the list's
    // corners the window's.
    uploadsOverlay_ = new OrvMediaMain(
        *this, network_,
        OrvMediaMain::Style{TextStyle::title2,
                            [] { return app_palette::hierarchyLow().resolved(ColorSchemeProvider::shared().scheme()); },
                            JobRowSettings::upload(), globalCornerRadius});

    connect(&engine_, &InterfaceEngine::changed, this, &ContentView::scheduleRefresh);
    connect(&network_, &OrvAuthCore::changed, this, &ContentView::scheduleRefresh);
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, qOverload<>(&QWidget::update));
    // Runs directly, so the layers exist and are stacked before the constructor returns.
    refresh();
}

void ContentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), app_palette::bgOff().resolved(ColorSchemeProvider::shared().scheme()));
}

ContentView::~ContentView() = default;

QMenu *ContentView::shareMenu() const
{
    return shareSheet_->menu();
}

MainMenuView *ContentView::accountMenuLayer() const
{
    return accountMenu_;
}

SearchView *ContentView::searchPane() const
{
    // Null during onboarding, when there is no account menu to hold the pane.
    return accountMenu_ ? accountMenu_->search() : nullptr;
}

double ContentView::contentBlurRadius() const
{
    // The radius being animated towards, not the one on screen at this moment.
    return blurRadius_->target();
}

void ContentView::scheduleRefresh()
{
    refreshLater_.request();
}

void ContentView::refresh()
{
    // The base view fades out under an open page and takes no clicks there.
    const bool pageOpen = engine_.navigationView() != nullptr;
    SpringVisibility::apply(*mainView_, !pageOpen, {.hiddenScale = 1, .spring = windowSpring});
    // Set at once, so the base view stops taking clicks while it is still fading out.
    mainView_->setAttribute(Qt::WA_TransparentForMouseEvents, pageOpen);

    const bool popover = engine_.showSystemPopover();
    // Freezes once per opening, and before the animation starts, because blurContent shows nothing
    // that is not frozen. Later refreshes with the popover still open keep the same picture.
    if (popover && !blur_->isFrozen() && isVisible())
        blur_->freeze(*mainContent_);
    blurRadius_->animate(popover ? popoverBlurRadius : 0, windowSpring);
    if (popover && !scrim_) {
        // Invisible, it takes every click that no later layer takes.
        scrim_ = new QWidget(this);
        scrim_->setObjectName(QStringLiteral("scrim"));
        scrim_->installEventFilter(this);
        scrim_->show();
    } else if (!popover && scrim_) {
        // Deletion is deferred because the scrim's own mouse press can lead here. Clearing the
        // pointer at once lets a later refresh build a new scrim.
        scrim_->deleteLater();
        scrim_->hide();
        scrim_ = nullptr;
    }

    // An absent mode counts as not onboarding, so the account menu is then present.
    const auto mode = engine_.baseViewMode();
    const bool onboarding = mode && mode->kind() == engine::BaseViewMode::Kind::onboarding;
    if (!onboarding && !accountMenu_) {
        accountMenu_ = new MainMenuView(engine_, network_, this);
        accountMenu_->show();
    } else if (onboarding && accountMenu_) {
        accountMenu_->deleteLater();
        accountMenu_->hide();
        accountMenu_ = nullptr;
    }

    shareSheet_->refresh();

    // Each raise puts its layer on top of the previous ones, so the list runs from bottom to top.
    // The scrim thus covers the content and the blur but leaves the account menu and the uploads
    // clickable.
    for (QWidget *layer : {mainContent_, static_cast<QWidget *>(blur_), scrim_.data(),
                           static_cast<QWidget *>(accountMenu_.data()), static_cast<QWidget *>(uploadsOverlay_)})
        if (layer)
            layer->raise();
    layOut();
}

void ContentView::blurContent(double radius)
{
    blur_->setRadius(radius);
    // On closing, the radius runs down to 0 with the picture still frozen; it is released only
    // once the radius is 0 and the animation is over.
    const bool shown = blur_->isFrozen() && (radius > 0 || blurRadius_->isAnimating());
    blur_->setVisible(shown);
    if (!shown)
        blur_->thaw();
}

void ContentView::layOut()
{
    // The content comes before the base view and the navigation stack, its children, so that they
    // read its new size. The uploads overlay gets no geometry here.
    for (QWidget *layer :
         {mainContent_, static_cast<QWidget *>(blur_), static_cast<QWidget *>(mainView_),
          static_cast<QWidget *>(navigationStack_), scrim_.data(), static_cast<QWidget *>(accountMenu_.data())})
        if (layer)
            layer->setGeometry(layer->parentWidget()->rect());
}

void ContentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
    // The frozen picture was taken at the old size, so it is taken again after the layout.
    if (blur_->isFrozen())
        blur_->freeze(*mainContent_);
}

bool ContentView::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the press, so the click that closes the popover does nothing else.
    if (watched == scrim_ && event->type() == QEvent::MouseButtonPress) {
        engine_.setShowSystemPopover(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_ContentView.cpp"
