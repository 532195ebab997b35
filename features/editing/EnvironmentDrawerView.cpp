/*
 * Switches a stack of four pages, the catalogue of skies, the sun controls, the sun's placement
 * and the sky upload, from a bar of category and mode buttons. Each button goes through setMode,
 * which turns the stack, recolours the tabs and announces the mode; a category button then also
 * scrolls the catalogue. The catalogue is built from the hub's skybox groups, and shownGroups_
 * keeps a copy of those last built, both to skip needless rebuilds and to turn a category into a
 * section number.
 */
#include "features/editing/EnvironmentDrawerView.h"

#include "features/editing/AssetCreator.h"
#include "features/editing/EnvironmentControlsPage.h"
#include "features/editing/GeospatialSunPage.h"
#include "features/editing/SkyboxCell.h"
#include "features/editing/SkyboxUploadPage.h"

#include "features/editing/EditingStyle.h"

#include "session/DownloadRegistry.h"
#include "session/Engine.h"
#include "session/Network.h"
#include "scene/Spatial.h"

#include "ui-kit/AppPalette.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/SectionGrid.h"
#include "ui-kit/Typography.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

struct ModeTab {
    EnvironmentDrawerView::Mode mode;
    const char *symbol;
    const char *tip;
};

// The order here is the order of the buttons, and modeButtons_ runs parallel to it by index. The
// skyboxes mode has no entry, as the category buttons lead to it.
constexpr std::array<ModeTab, 3> modeTabs{{
    {EnvironmentDrawerView::Mode::upload, "arrow.up", "Create a skybox"},
    {EnvironmentDrawerView::Mode::controls, "slider.horizontal.3", "Sun, shadows and lighting"},
    {EnvironmentDrawerView::Mode::geoSpatial, "mappin.and.ellipse", "Place the sun"},
}};

constexpr double tabSymbolSize = 17;

// The scroll area takes ownership of the page but has no parent itself, so the caller must place
// it in one; here the stack does that.
QScrollArea *pageScroll(QWidget *page)
{
    auto *scroll = new QScrollArea;
    setTransparentContent(*scroll, page, Qt::ScrollBarAlwaysOff);
    return scroll;
}

} // namespace

EnvironmentDrawerView::EnvironmentDrawerView(Spatial &spatial, Engine &engine, Network &network,
                                             DownloadRegistry &registry, const geo::MapSettings &mapSettings,
                                             QWidget *parent)
    : QWidget(parent), spatial_(spatial), engine_(engine), network_(network), registry_(registry)
{
    pages_ = new QStackedWidget(this);
    // Pages must be added in the numeric order of Mode, because setMode uses the mode's value as
    // the stack index.
    pages_->addWidget(makeCatalogue());
    controls_ = new EnvironmentControlsPage(spatial_);
    pages_->addWidget(controls_);
    geospatial_ = new GeospatialSunPage(spatial_, engine_, network_, mapSettings);
    pages_->addWidget(geospatial_);
    // The sky being composed lives as long as the drawer.
    creator_ = new AssetCreator(this);
    // The page takes the creator by reference, so the creator is made first. The callback lets the
    // page send the drawer back to the catalogue.
    upload_ = new SkyboxUploadPage(*creator_, spatial_, engine_, network_, [this] { setMode(Mode::skyboxes); });
    pages_->addWidget(pageScroll(upload_));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(makeTabBar());
    column->addWidget(pages_, 1);

    connect(&spatial_, &Spatial::changed, this, [this] {
        // Queued so that the groups are read after the hub has made the change it announces.
        // Several announcements queue several calls, but those that find the groups unchanged
        // return at once.
        QMetaObject::invokeMethod(this, &EnvironmentDrawerView::rebuildCatalogue, Qt::QueuedConnection);
    });
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, [this] {
        refreshTabs();
        // Header colours are fixed when the sections are built. Forgetting the shown groups gets
        // past the equality test, so that the same groups are built again in the new colours.
        shownGroups_.reset();
        rebuildCatalogue();
    });
    rebuildCatalogue();
    refreshTabs();
}

QWidget *EnvironmentDrawerView::makeTabBar()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *categories = new QWidget;
    auto *categoryRow = new QHBoxLayout(categories);
    const int side = pagePadding;
    categoryRow->setContentsMargins(side, 0, side, 0);
    for (const SkyboxCategory category : CaseList<SkyboxCategory>::all) {
        // Black is only a placeholder; refreshTabs sets the real colours at the end of the
        // constructor.
        auto *button = new KitButton(drawerButtonStyle(Qt::black, Qt::black), categories);
        button->setText(shownText(title(category)));
        button->setLabelPadding(QMarginsF(0, tabVerticalPadding, 0, tabVerticalPadding));
        connect(button, &KitButton::clicked, this, [this, category] { selectCategory(category); });
        categoryRow->addWidget(button);
        categoryButtons_.emplace_back(category, button);
    }
    auto *categoryScroll = new QScrollArea;
    // Measured after the loop, so that the hint covers the buttons; the strip then takes just
    // their height.
    categoryScroll->setFixedHeight(categories->sizeHint().height());
    setTransparentContent(*categoryScroll, categories, Qt::ScrollBarAlwaysOff);
    row->addWidget(categoryScroll, 1);

    for (std::size_t i = 0; i < modeTabs.size(); ++i) {
        auto *button = new KitButton(drawerButtonStyle(Qt::black, Qt::black), bar);
        button->setSymbol(QString::fromLatin1(modeTabs[i].symbol), tabSymbolSize);
        button->setToolTip(tr(modeTabs[i].tip));
        button->setLabelPadding(QMarginsF(0, tabVerticalPadding, side, tabVerticalPadding));
        const Mode mode = modeTabs[i].mode;
        connect(button, &KitButton::clicked, this, [this, mode] { setMode(mode); });
        row->addWidget(button);
        modeButtons_[i] = button;
    }
    return bar;
}

QWidget *EnvironmentDrawerView::makeCatalogue()
{
    SectionGrid::Style style;
    style.columns = {rawValue(Fibonacci::xxLarge) + 12, rawValue(Fibonacci::xxxLarge)};
    style.spacing = rawValue(Fibonacci::small);
    const int side = pagePadding;
    style.padding = QMarginsF(side, 0, side, catalogueBottomPadding);
    catalogue_ = new SectionGrid(style);
    catalogueScroll_ = pageScroll(catalogue_);
    return catalogueScroll_;
}

KitButton *EnvironmentDrawerView::categoryButton(SkyboxCategory category) const
{
    for (const auto &[c, button] : categoryButtons_)
        if (c == category)
            return button;
    return nullptr;
}

// Null for Mode::skyboxes, which has no button of its own.
KitButton *EnvironmentDrawerView::modeButton(Mode mode) const
{
    for (std::size_t i = 0; i < modeTabs.size(); ++i)
        if (modeTabs[i].mode == mode)
            return modeButtons_[i];
    return nullptr;
}

void EnvironmentDrawerView::setMode(Mode mode)
{
    // Choosing the current mode again does nothing: no signal is sent and the geospatial page is
    // not told that it appeared.
    if (mode == mode_)
        return;
    // Set before refreshTabs, which compares each tab with mode_. The signal goes out last, so
    // listeners find the page already switched.
    mode_ = mode;
    pages_->setCurrentIndex(int(mode));
    refreshTabs();
    if (mode == Mode::geoSpatial) {
        spatial_.setDrawerMode(BottomSheetMode::tall);
        geospatial_->appeared();
    }
    Q_EMIT modeChanged(mode);
}

void EnvironmentDrawerView::selectCategory(SkyboxCategory category)
{
    // The catalogue scrolls once it shows laid out (at once when it already does).
    setMode(Mode::skyboxes);
    setScrollTarget(category);
}

void EnvironmentDrawerView::setScrollTarget(std::optional<SkyboxCategory> category)
{
    scrollTarget_ = category;
    if (!scrollTarget_ || !shownGroups_)
        return; // no catalogue yet: the request stays
    // rebuildCatalogue adds one section per group in the same order, so a group's index is also
    // its section number. With two groups of one category the first wins.
    for (std::size_t i = 0; i < shownGroups_->size(); ++i)
        if ((*shownGroups_)[i].category == *scrollTarget_) {
            // Cleared before scrolling, so that a request is served once.
            scrollTarget_.reset();
            catalogue_->scrollToSection(int(i));
            return;
        }
    scrollTarget_.reset(); // no section of that category: nowhere to go
}

void EnvironmentDrawerView::rebuildCatalogue()
{
    // An empty optional means that the hub has no groups, which differs from an empty list. At the
    // start both sides are empty and nothing is built.
    const std::optional<std::vector<SkyboxGroup>> &groups = spatial_.skyboxGroups();
    if (groups == shownGroups_)
        return;
    shownGroups_ = groups;
    std::vector<SectionGrid::Section> sections;
    const ColorScheme scheme = shownScheme();
    const QFont titleFont = typography::kernedFont(TextStyle::callout, FontDesign::standard, FontWeight::light,
                                                   KerningLevel::narrow);
    const int titleHeight = QFontMetrics(titleFont).lineSpacing();
    for (const SkyboxGroup &group : groups.value_or(std::vector<SkyboxGroup>{})) {
        auto *header = new QLabel(shownText(title(group.category)));
        header->setFont(
            typography::kernedFont(TextStyle::title3, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
        setTextColour(*header, app_palette::hierarchyMedium().resolved(scheme));
        // Copied because the loop walks a temporary list, while the cell maker below is kept by
        // the grid and may be called long after it is gone.
        const std::vector<SkyboxData::Micro> skies = group.data;
        // A cell is as tall as it is wide plus one line of the callout font: at a width of 200 and
        // a line spacing of 18 it is 218 high.
        sections.push_back({header, int(skies.size()), [titleHeight](int, double width) { return width + titleHeight; },
                            [this, skies](int index) -> QWidget * {
                                return new SkyboxCell(skies[std::size_t(index)], spatial_, registry_);
                            }});
    }
    catalogue_->setSections(std::move(sections));
}

void EnvironmentDrawerView::refreshTabs()
{
    const ColorScheme scheme = shownScheme();
    const QColor low = app_palette::hierarchyLow().resolved(scheme);
    const QColor accent = palette().color(QPalette::Highlight);
    // Category tabs never show as selected; they take the accent only while pressed.
    for (const auto &[category, button] : categoryButtons_)
        button->setButtonStyle(drawerButtonStyle(low, accent));
    // Only the current mode's tab gets the accent at rest. In the skyboxes mode no entry matches,
    // so all of them stay low.
    for (std::size_t i = 0; i < modeTabs.size(); ++i)
        modeButtons_[i]->setButtonStyle(drawerButtonStyle(modeTabs[i].mode == mode_ ? accent : low, accent));
}

#include "moc_EnvironmentDrawerView.cpp"
