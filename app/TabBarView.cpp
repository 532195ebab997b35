/*
 * Shows the three main tabs as a floating bar and turns presses into calls on the network client.
 * The bar keeps no selection of its own: press() asks for a view, and the highlight moves when the
 * engine or the network signals a change and refresh() reads their state again. The tab index ties
 * together the button array, the names and the Tab values, so their orders must agree.
 */
#include "app/TabBarView.h"

#include "session/Engine.h"
#include "session/Network.h"

#include "ui-kit/AppPalette.h"

#include "platform/image/RemoteImage.h"
#include "ui-kit/BlurView.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/StyleEffect.h"
#include "ui-kit/SymbolView.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

using engine::BaseViewMode;
using engine::MainViewMode;

// The accent is the one part that differs between tabs, so refresh() marks the current tab by
// giving each button a new style.
VaroButtonStyle tabStyle(const QColor &accent)
{
    return VaroButtonStyle({.accent = accent,
                            .borderRadius = rawValue(Fibonacci::xxSmall),
                            .cornerRadius = rawValue(Fibonacci::large),
                            .shadowEnabled = true,
                            .shadowRadius = rawValue(Fibonacci::xSmall),
                            .shadowOffset = QPointF(0, rawValue(Fibonacci::xxSmall))});
}

QColor tabAccent(bool current)
{
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    if (current)
        return app_palette::blueAccent().resolved(scheme);
    QColor dimmed = app_palette::hierarchyLow().resolved(scheme);
    // Multiplies the palette's own alpha instead of replacing it: a colour at half alpha ends at
    // half of dimmedOpacity.
    dimmed.setAlphaF(dimmed.alphaF() * TabBarView::dimmedOpacity);
    return dimmed;
}

} // namespace

TabBarView::TabBarView(Engine &engine, Network &network, QWidget *parent)
    : QWidget(parent), engine_(engine), network_(network), panel_(new QWidget(this)),
      profilePicture_(new imaging::RemoteImage)
{
    // The panel: a blurred backdrop clipped to the bar's rounded shape, the buttons over it.
    ClipEffect::apply(*panel_, globalCornerRadius);
    auto *stack = new QStackedLayout(panel_);
    // StackAll keeps both children visible at once, where the default mode would show just one of
    // them.
    stack->setStackingMode(QStackedLayout::StackAll);
    auto *row = new QWidget;
    stack->addWidget(row);
    stack->addWidget(new BlurView);
    row->raise();
    auto *buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(int(defaultPadding), int(globalSmallCornerRadius), int(defaultPadding),
                                int(globalSmallCornerRadius));
    buttons->setSpacing(int(rawValue(Fibonacci::large)));

    // One symbol fewer than names: indexes 0 and 1 get a symbol, and index 2 falls to the else
    // branch with the profile picture.
    const std::array<const char *, 2> symbols{"globe", "mappin.and.ellipse"};
    const std::array<const char *, 3> names{QT_TR_NOOP("Home"), QT_TR_NOOP("Map"), QT_TR_NOOP("Profile")};
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto *button = new KitButton(tabStyle(tabAccent(false)));
        // Pressing a tab leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAccessibleName(tr(names[i]));
        button->setLabelPadding(QMarginsF(labelPadding, labelPadding, labelPadding, labelPadding));
        if (i < symbols.size()) {
            button->setSymbol(QString::fromLatin1(symbols[i]), iconSize);
        } else {
            // The profile picture sits where a symbol would, as a 24-point circle.
            auto *frame = new QVBoxLayout(button);
            frame->setContentsMargins(int(labelPadding), int(labelPadding), int(labelPadding), int(labelPadding));
            profilePicture_->setFixedSize(int(profilePictureSize), int(profilePictureSize));
            profilePicture_->setContentMode(imaging::RemoteImage::ContentMode::fill);
            // Lets a click on the picture reach the button beneath it.
            profilePicture_->setAttribute(Qt::WA_TransparentForMouseEvents);
            ClipEffect::apply(*profilePicture_, profilePictureSize / 2);
            // The picture was created without a parent; adding it to the button's layout makes the
            // button its owner.
            frame->addWidget(profilePicture_);
        }
        // The index is cast directly, so Tab's enumerators must run in the order of names above.
        const Tab tab = static_cast<Tab>(i);
        connect(button, &QAbstractButton::clicked, this, [this, tab] { press(tab); });
        buttons->addWidget(button);
        buttons_[i] = button;
    }

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(int(globalSmallCornerRadius), 0, int(globalSmallCornerRadius),
                              int(globalSmallCornerRadius));
    outer->addWidget(panel_);
    StyleEffect::applyShaGlow(*this, ShaGlow::preset(ShaGlow::Size::large, ShaGlow::Dynamic{}, std::nullopt));

    // Engine and network announce a change before making it: the bar follows on the next turn.
    connect(&engine_, &InterfaceEngine::changed, this, &TabBarView::scheduleRefresh);
    connect(&network_, &OrvAuthCore::changed, this, &TabBarView::scheduleRefresh);
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, &TabBarView::refresh);
    // The buttons were all built dimmed; this first pass highlights the current tab and loads the
    // picture.
    refresh();
}

// Derived from the engine's view mode on each call. The result is empty when there is no mode, or
// one of another kind than main.
std::optional<TabBarView::Tab> TabBarView::currentTab() const
{
    const auto mode = engine_.baseViewMode();
    if (!mode || mode->kind() != BaseViewMode::Kind::main)
        return std::nullopt;
    switch (mode->tab()) {
    case MainViewMode::curation:
        return Tab::home;
    case MainViewMode::map:
        return Tab::map;
    case MainViewMode::personal:
        return Tab::profile;
    // These main views have no button in the bar, so no tab is highlighted while they show.
    case MainViewMode::showcases:
    case MainViewMode::businesses:
        return std::nullopt;
    }
    return std::nullopt;
}

void TabBarView::scheduleRefresh()
{
    refreshLater_.request();
}

void TabBarView::refresh()
{
    const std::optional<Tab> current = currentTab();
    // An empty optional equals no Tab value, so without a current tab every button gets the dimmed
    // accent.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setButtonStyle(tabStyle(tabAccent(current == static_cast<Tab>(i))));

    const User::Personal *user = network_.personal();
    const QString picture = user && user->micro.profilePicURL ? QString::fromStdString(*user->micro.profilePicURL)
                                                              : QString();
    // Refreshes also come from tab and scheme changes; the comparison leaves the picture alone
    // when its address is the same.
    if (profilePicture_->url() != QUrl(picture))
        profilePicture_->setUrl(QUrl(picture));
    // Made anew on each refresh because its colour follows whether the profile tab is current.
    profilePicture_->setPlaceholder(new SymbolView(QStringLiteral("person.crop.circle.fill"), profilePictureSize,
                                                   tabAccent(current == Tab::profile)));
}

void TabBarView::press(Tab tab)
{
    switch (tab) {
    case Tab::home:
        // Pressing Home while already there passes force as true and reloads the feed. From
        // another tab force is false, so a feed already loaded is kept and the window just returns
        // to it.
        network_.fetchCuration(currentTab() == Tab::home);
        break;
    case Tab::map:
        network_.showMapView();
        break;
    case Tab::profile:
        network_.showPersonalView();
        break;
    }
}

QSize TabBarView::sizeHint() const
{
    // Relies on the outer layout the constructor installs; its margins are part of the size.
    return layout()->sizeHint();
}

#include "moc_TabBarView.cpp"
