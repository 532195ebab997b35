/*
 * Builds a column of sliders and a reflections toggle that keep no scene values themselves: each
 * reads the hub's graph and writes through modifyGraph. The hub's changed signal requests a
 * coalesced refresh, which makes every row read the graph again, so edits made elsewhere show up
 * here too. The four sun rows come from a table and share one set of callbacks, while the lighting
 * row is written out by hand. All widgets must exist before the first refresh at the end of the
 * constructor.
 */
#include "features/editing/EnvironmentControlsPage.h"

#include "features/editing/EditingStyle.h"
#include "features/editing/SliderRow.h"

#include "scene/Spatial.h"

#include "ui-kit/AppPalette.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/Palette.h"
#include "ui-kit/Typography.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include <numbers>

namespace {

// Used for labels and for the table's reset values only; the graph holds angles in radians.
constexpr double degreesPerRadian = 180 / std::numbers::pi;

// One slider over one optional field of SunProperties. The range and the reset value are in the
// unit the graph stores; the degrees flag changes only the label.
struct SunRow {
    EnvironmentControlsPage::Row row;
    const char *literal;
    std::optional<float> SunProperties::*field;
    const char *format;
    bool degrees;
    double min;
    double max;
    float reset;
};

// Angles are given in radians: the altitude ends at pi / 2, shown as 90.0, and its reset of 20 /
// 57.296 is about 0.349, shown as 20.0. The shadow ranges stop just short of 0, and the opacity
// also just short of 1, though its label rounds those ends to 0.00 and 1.00.
const std::array<SunRow, 4> sunRows{{
    {EnvironmentControlsPage::Row::azimuth, "Sun Azimuth: ", &SunProperties::azimuth, "%.1f", true, 0,
     2 * std::numbers::pi, float(315 / degreesPerRadian)},
    {EnvironmentControlsPage::Row::altitude, "Sun Altitude: ", &SunProperties::altitude, "%.1f", true, 0,
     std::numbers::pi / 2, float(20 / degreesPerRadian)},
    {EnvironmentControlsPage::Row::shadowRadius, "Shadow Radius: ", &SunProperties::shadowRadius, "%.1f", false, 1e-07,
     100, 27},
    {EnvironmentControlsPage::Row::shadowOpacity, "Shadow Opacity: ", &SunProperties::shadowOpacity, "%.2f", false,
     1e-07, 0.999999, 0.78f},
}};

} // namespace

EnvironmentControlsPage::EnvironmentControlsPage(Spatial &spatial, QWidget *parent)
    : QScrollArea(parent), spatial_(spatial)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    const int side = pagePadding;
    column->setContentsMargins(side, 0, side, int(bottomPadding));
    column->setSpacing(0);

    // Each sun or shadow write replaces one field of what the sun reports and writes all back.
    for (const SunRow &entry : sunRows) {
        // A missing sun and an unset field both read as 0, so the row always has a number to show.
        const auto read = [this, field = entry.field] {
            const std::optional<SunProperties> sun = spatial_.graph().sunProperties();
            return sun ? double((*sun.*field).value_or(0)) : 0.0;
        };
        const auto write = [this, field = entry.field](double value) {
            spatial_.modifyGraph([field, value](const SceneGraph &graph) {
                // Without a reported sun the write starts from a default SunProperties, so moving
                // a slider also works on a scene that has none yet.
                SunProperties sun = graph.sunProperties().value_or(SunProperties{});
                sun.*field = float(value);
                graph.setSunProperties(sun);
            });
        };
        // The label reads the graph rather than the slider, so it shows the stored value. The
        // entry is captured by copy because the callback outlives the loop.
        const auto text = [read, entry] {
            const double shown = entry.degrees ? read() * degreesPerRadian : read();
            return tr(entry.literal) + QString::asprintf(entry.format, shown) + (entry.degrees ? ringAbove : QString());
        };
        auto *row = new SliderRow({entry.min, entry.max}, {read, write, text, [write, entry] { write(entry.reset); }},
                                  content);
        column->addWidget(row);
        // The slot comes from the enum, so the table may be reordered freely. Its four rows and
        // the lighting row fill all five slots, which refresh() relies on when it walks them
        // without a null check.
        rows_[std::size_t(entry.row)] = row;
    }
    const auto intensity = [this] { return double(spatial_.graph().lightingEnvironmentIntensity().value_or(0)); };
    const auto setIntensity = [this](double value) {
        spatial_.modifyGraph([value](const SceneGraph &graph) { graph.setLightingEnvironmentIntensity(float(value)); });
    };
    auto *lighting = new SliderRow(
        {0, 8},
        {intensity, setIntensity,
         [intensity] { return tr("Lighting Environment Intensity: ") + QString::asprintf("%.1f", intensity()); },
         [setIntensity] { setIntensity(1.0); }},
        content);
    column->addWidget(lighting);
    rows_[std::size_t(Row::lightingIntensity)] = lighting;

    reflections_ = new QCheckBox(tr("Ray Traced Reflections"), content);
    // Runs when the user flips the box; refresh() blocks the signal for its own updates.
    // Refreshing here brings the warning in line without waiting for the hub's signal.
    connect(reflections_, &QCheckBox::toggled, this, [this](bool on) {
        spatial_.modifyGraph([on](const SceneGraph &graph) { graph.setWantsScreenSpaceReflection(on); });
        refresh();
    });
    column->addWidget(reflections_);
    warning_ = new QLabel(tr("Ray traced reflections are experimental. You may encounter shadow artifacts."), content);
    warning_->setWordWrap(true);
    warning_->setFont(
        typography::kernedFont(TextStyle::callout, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    column->addWidget(warning_);
    column->addStretch(1);
    setTransparentContent(*this, content, Qt::ScrollBarAlwaysOff);

    // The hub announces a change before making it: read it on the next turn.
    connect(&spatial_, &Spatial::changed, this, [this] { refreshLater_.request(); });
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this,
            &EnvironmentControlsPage::refresh);
    refresh();
}

void EnvironmentControlsPage::refresh()
{
    for (SliderRow *row : rows_)
        row->refresh();
    const bool reflecting = spatial_.graph().wantsScreenSpaceReflection().value_or(false);
    {
        // Without the blocker setChecked would emit toggled, which writes the value back to the
        // graph and calls refresh() again.
        const QSignalBlocker quiet(reflections_);
        reflections_->setChecked(reflecting);
    }
    warning_->setVisible(reflecting);
    const ColorScheme scheme = shownScheme();
    // Set on each refresh because this colour depends on the scheme; the warning's red is the same
    // in both cases.
    setTextColour(*reflections_, app_palette::hierarchyHigh().resolved(scheme));
    setTextColour(*warning_, palette::dreamRed());
}

#include "moc_EnvironmentControlsPage.cpp"
