#pragma once

#include "records/SkyboxData.h"

#include "platform/map/MapSettings.h"

#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class AssetCreator;
class DownloadRegistry;
class Engine;
class EnvironmentControlsPage;
class GeospatialSunPage;
class KitButton;
class Network;
class QScrollArea;
class QStackedWidget;
class SectionGrid;
class SkyboxUploadPage;
class Spatial;

// The environment page of the showcase drawer: a tab bar of sky categories and three icons, over
// one of four pages: the sky catalogue, the sun and lighting controls, the geospatial sun and the
// sky upload form. A category leads to the catalogue and scrolls it to that category once the
// catalogue shows laid out; choosing the geospatial page raises the drawer tall. The pages live as long as
// the drawer, so what they hold survives switching between them.
class EnvironmentDrawerView : public QWidget {
    Q_OBJECT
public:
    enum class Mode { skyboxes, controls, geoSpatial, upload };
    static constexpr double catalogueBottomPadding = 60;
    static constexpr double tabVerticalPadding = 2;

    EnvironmentDrawerView(Spatial &spatial, Engine &engine, Network &network, DownloadRegistry &registry,
                          const geo::MapSettings &mapSettings, QWidget *parent = nullptr);

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    // Shows the catalogue and scrolls it to the category's section.
    void selectCategory(SkyboxCategory category);
    const std::optional<SkyboxCategory> &scrollTarget() const { return scrollTarget_; }

    KitButton *categoryButton(SkyboxCategory category) const;
    KitButton *modeButton(Mode mode) const;
    QScrollArea *catalogueScrollArea() const { return catalogueScroll_; }
    SectionGrid *catalogue() const { return catalogue_; }
    EnvironmentControlsPage *controlsPage() const { return controls_; }
    GeospatialSunPage *geospatialPage() const { return geospatial_; }
    SkyboxUploadPage *uploadPage() const { return upload_; }
    AssetCreator &creator() const { return *creator_; }

Q_SIGNALS:
    void modeChanged(EnvironmentDrawerView::Mode mode);

private:
    QWidget *makeTabBar();
    QWidget *makeCatalogue();
    void setScrollTarget(std::optional<SkyboxCategory> category);
    void rebuildCatalogue();
    void refreshTabs();

    Spatial &spatial_;
    Engine &engine_;
    Network &network_;
    DownloadRegistry &registry_;
    Mode mode_ = Mode::skyboxes;
    std::optional<SkyboxCategory> scrollTarget_;
    std::optional<std::vector<SkyboxGroup>> shownGroups_;
    std::vector<std::pair<SkyboxCategory, KitButton *>> categoryButtons_;
    std::array<KitButton *, 3> modeButtons_{};
    QStackedWidget *pages_ = nullptr;
    QScrollArea *catalogueScroll_ = nullptr;
    SectionGrid *catalogue_ = nullptr;
    EnvironmentControlsPage *controls_ = nullptr;
    GeospatialSunPage *geospatial_ = nullptr;
    AssetCreator *creator_ = nullptr;
    SkyboxUploadPage *upload_ = nullptr;
};
