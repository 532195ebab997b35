#include "session/Engine.h"

#include "session/FilePickerPresenter.h"

#include "ui-kit/ColorScheme.h"

#include "resources/samples/SampleRecord.h"
#include "ui-kit/PreviewMode.h"

using engine::BaseViewMode;
using engine::MainViewMode;

Engine::Engine(Network *network, Spatial *spatial, std::optional<BaseViewMode> baseView,
               std::optional<engine::NavigationViewMode> navigationView, std::optional<User::Personal> user,
               QObject *parent)
    : NetworkEngine(std::make_shared<BaseViewMode>(BaseViewMode::main(MainViewMode::curation)), spatial, parent),
      network_(network)
{
    limitTransientHistories(transientHistoryLimit);

    if (network_)
        network_->setEngine(this);
    if (spatial)
        spatial->setEngine(WeakLink<SpatialEngine>(this));
    if (baseView)
        setBaseViewMode(*baseView);
    if (navigationView)
        pushPage(std::move(*navigationView));
    if (user && network_)
        network_->setUser(std::move(user));
    if (isPreviewMode() && network_ && baseView && *baseView == BaseViewMode::main(MainViewMode::curation))
        network_->setCurationResponse(sampleRecord<Curation::Global>(QStringLiteral("CurationResponse")));
}

const ColorSet &Engine::colors() const
{
    colors_ = ColorSet::ofAppPalette(ColorSchemeProvider::shared().scheme());
    return colors_;
}

bool Engine::isNotOnboarding() const
{
    const auto mode = baseViewMode();
    return !mode || mode->kind() != BaseViewMode::Kind::onboarding;
}

bool Engine::isMainView() const
{
    const auto mode = baseViewMode();
    return mode && mode->kind() == BaseViewMode::Kind::main;
}

void Engine::setLoadIndefinite(bool on)
{
    Q_EMIT changed();
    loadIndefinite_ = on;
}

void Engine::setEdgeColor(std::optional<QColor> color)
{
    Q_EMIT changed();
    edgeColor_ = color;
}

void Engine::baseViewWillChange(const BaseViewValue &next)
{
    const auto *mode = dynamic_cast<const BaseViewMode *>(next.get());
    if (mode && *mode == BaseViewMode::main(MainViewMode::map) && network_ && !network_->userLocation())
        network_->setUpLocationManager();
}

void Engine::setShowSystemPopover(bool shown)
{
    Q_EMIT changed();
    showSystemPopover_ = shown;
}

void Engine::setFilePicker(FilePickerEvent event)
{
    Q_EMIT changed();
    filePicker_ = std::move(event);
    presentFilePicker();
}

void Engine::presentFilePicker()
{
    FilePickerPresenter::present(filePicker_);
}

void Engine::share(std::vector<ShareItem> items)
{
    QMetaObject::invokeMethod(
        this, [this, items = std::move(items)]() mutable { setShareSheet(std::move(items)); }, Qt::QueuedConnection);
}

void Engine::setShareSheet(std::optional<std::vector<ShareItem>> items)
{
    Q_EMIT changed();
    if (items)
        ++shareRequest_;
    shareSheet_ = std::move(items);
}

#include "moc_Engine.cpp"
