#include "app/MainView.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "app/TabBarView.h"

#include "features/account/AuthView.h"
#include "features/account/SignInPromptView.h"
#include "features/discovery/CurationView.h"
#include "features/account/UserView.h"
#include "features/discovery/MainMenuMapsView.h"
#include "widgets/LoadingIndefiniteView.h"

#include "ui-kit/SpringVisibility.h"

#include <QVBoxLayout>

namespace {

using engine::BaseViewMode;
using engine::MainViewMode;

QWidget *layer(QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->show();
    return widget;
}

// Shows or hides a layer that stays alive; a hidden one lets clicks through to the layers beneath.
void setShown(QWidget &layer, bool shown)
{
    SpringVisibility::apply(layer, shown);
    layer.setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
}

} // namespace

MainView::MainView(Engine &engine, Network &network, QWidget *parent)
    : QWidget(parent), engine_(engine), network_(network), homeFeed_(layer(this)),
      map_(new MainMenuMapsView(network, this)), loading_(new LoadingIndefiniteView(this))
{
    map_->show();
    loading_->setFixedSize(int(loadingIndicatorSize), int(loadingIndicatorSize));
    auto *feed = new QVBoxLayout(homeFeed_);
    feed->setContentsMargins(0, 0, 0, 0);
    feed->addWidget(new CurationView(MacSizeClass::standard, network_, engine_));
    connect(&engine_, &InterfaceEngine::changed, this, &MainView::scheduleRefresh);
    connect(&network_, &OrvAuthCore::changed, this, &MainView::scheduleRefresh);
    refresh();
}

bool MainView::isShown(const QWidget &layer)
{
    return layer.isEnabledTo(layer.parentWidget());
}

void MainView::scheduleRefresh()
{
    refreshLater_.request();
}

template <class Make>
void MainView::keep(QPointer<QWidget> &layer, bool present, Make make)
{
    if (present && !layer) {
        layer = make();
        layer->show();
    } else if (!present && layer) {
        layer->hide();
        layer->deleteLater();
        layer = nullptr;
    }
}

void MainView::refresh()
{
    const std::optional<BaseViewMode> mode = engine_.baseViewMode();
    const auto isMain = [&](MainViewMode tab) {
        return mode && mode->kind() == BaseViewMode::Kind::main && mode->tab() == tab;
    };
    const bool signingIn = mode && mode->kind() == BaseViewMode::Kind::onboarding
                           && mode->onboardMode().kind() == engine::OnboardMode::Kind::auth;

    // The sign-in screen covers the window: the main screens beneath stay alive, hidden.
    setShown(*homeFeed_, isMain(MainViewMode::curation));
    keep(signIn_, signingIn, [this, mode] {
        return new AuthView(
            network_, engine_, mode->onboardMode().authMode(),
            [this](engine::AuthMode next) {
                engine_.setBaseViewMode(BaseViewMode::onboarding(engine::OnboardMode::auth(next)));
            },
            this);
    });
    if (signingIn)
        static_cast<AuthView *>(signIn_.data())->showMode(mode->onboardMode().authMode());
    setShown(*map_, isMain(MainViewMode::map));
    // The own profile follows the signed-in user's record: a new record makes it anew. With nobody
    // signed in, the tab offers to sign in.
    const User::Personal *user = network_.personal();
    const std::optional<User::Global> shownUser = user ? std::optional(user->global) : std::nullopt;
    if (profileUser_ != shownUser)
        keep(profile_, false, [] { return nullptr; });
    keep(profile_, true, [this, user, &shownUser]() -> QWidget * {
        profileUser_ = shownUser;
        if (!user)
            return new SignInPromptView(network_, this);
        return new UserView(std::make_shared<NetworkLoader<User::Global>>(user->global), network_, engine_, this);
    });
    setShown(*profile_, isMain(MainViewMode::personal));
    setShown(*loading_, mode && mode->kind() == BaseViewMode::Kind::loading);
    const bool tabBarShown = mode && mode->kind() == BaseViewMode::Kind::main;
    if (tabBarShown && !tabBar_) {
        tabBar_ = new TabBarView(engine_, network_, this);
        tabBar_->show();
    } else if (!tabBarShown && tabBar_) {
        tabBar_->hide();
        tabBar_->deleteLater();
        tabBar_ = nullptr;
    }

    // Back to front, as the layers stack; the sign-in screen covers the main screens.
    for (QWidget *w : {homeFeed_, map_, profile_.data(), signIn_.data(), loading_, static_cast<QWidget *>(tabBar_)})
        if (w)
            w->raise();
    layOut();
}

void MainView::layOut()
{
    for (QWidget *w : {homeFeed_, signIn_.data(), map_, profile_.data()})
        if (w)
            w->setGeometry(rect());
    loading_->move(rect().center() - QPoint(loading_->width() / 2, loading_->height() / 2));
    if (tabBar_) {
        // At its own size, centred at the bottom of the window.
        const QSize bar = tabBar_->sizeHint().boundedTo(size());
        tabBar_->setGeometry((width() - bar.width()) / 2, height() - bar.height(), bar.width(), bar.height());
    }
}

void MainView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

#include "moc_MainView.cpp"
