/*
 * Lists the stops of a tour in a grid, under a header with the current stop's title between a
 * previous and a next button. The buttons only send a command; the current stop changes when the
 * tour module reports one or a highlight command clears it. Both reports go through commands_ to
 * the main thread and end in markCells(), which updates the title and recolours the cells.
 * followTour() rebuilds the grid when the tour itself changes.
 */
#include "features/viewer/TourDrawerView.h"

#include "features/viewer/TourItemCell.h"

#include "scene/Spatial.h"
#include "scene/modules/TourModule.h"

#include "platform/runtime/ConsoleLog.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/SectionGrid.h"
#include "ui-kit/Typography.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Holds colours resolved at the call, so applyScheme() has to set it again on both buttons after a
// scheme change.
VaroButtonStyle stepButtonStyle()
{
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    return VaroButtonStyle({.accent = app_palette::hierarchyLow().resolved(scheme),
                            .pressedAccent = QApplication::palette().color(QPalette::Highlight),
                            .backgroundColor = QColor(Qt::transparent),
                            .borderRadius = rawValue(Fibonacci::xxSmall),
                            .cornerRadius = rawValue(Fibonacci::large),
                            .shadowEnabled = true,
                            .shadowRadius = rawValue(Fibonacci::xSmall),
                            .shadowOffset = QPointF(0, rawValue(Fibonacci::xxSmall))});
}

KitButton *stepButton(const QString &symbol, const QString &name, QWidget *parent)
{
    auto *button = new KitButton(stepButtonStyle(), parent);
    button->setSymbol(symbol, TourDrawerView::stepIconWidth);
    button->setLabelPadding(QMarginsF(defaultPadding, 0, defaultPadding, 0));
    button->setAccessibleName(name);
    return button;
}

QFont cellTitleFont()
{
    return typography::kernedFont(TextStyle::callout, FontDesign::standard, FontWeight::light, KerningLevel::narrow);
}

} // namespace

TourDrawerView::TourDrawerView(Spatial &spatial, QWidget *parent)
    : QWidget(parent), spatial_(spatial), content_(new QWidget(this)),
      previous_(stepButton(QStringLiteral("chevron.left"), tr("Previous Stop"), content_)),
      next_(stepButton(QStringLiteral("chevron.right"), tr("Next Stop"), content_)), title_(new QLabel(content_))
{
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    title_->setAlignment(Qt::AlignCenter);
    title_->setFont(
        typography::kernedFont(TextStyle::headline, FontDesign::standard, FontWeight::light, KerningLevel::narrow));

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(defaultSpacing);
    header->addWidget(previous_);
    // The stretch gives the title the middle of the row and holds the buttons at the two edges.
    header->addWidget(title_, 1);
    header->addWidget(next_);

    SectionGrid::Style style;
    style.columns = {minimumColumnWidth, maximumColumnWidth};
    style.padding = QMarginsF(defaultPadding, defaultPadding, defaultPadding, defaultPadding + gridBottomPadding);
    // Only the stops in view are made: opening the page with a long tour makes no more than one screen of cells.
    style.makeAhead = 0;
    grid_ = new SectionGrid(style);
    auto *scroll = new QScrollArea(content_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(grid_);
    grid_->setAutoFillBackground(false);

    auto *column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(scroll, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(content_);

    connect(previous_, &KitButton::clicked, this, [this] { step(-1); });
    connect(next_, &KitButton::clicked, this, [this] { step(1); });
    connect(&spatial_, &Spatial::changed, this, [this] { followTourLater_.request(); });
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, &TourDrawerView::applyScheme);

    // Handlers may be called on any thread; the page changes only on the main thread.
    if (auto *module = spatial_.moduleAs<TourModule>(Spatial::Slot::tourModule)) {
        // Read once at the start, since the subscription reports only later changes; a page opened
        // in the middle of a tour thus marks its stop at once.
        currentTourItem_ = module->currentTourItem();
        // The stop is copied into the queued command, because the reference is good only during
        // the call.
        subscriptions_.insert(module->currentTourItemChanged().subscribe(
            [this](const std::optional<TourItem> &stop) { commands_.run([this, stop] { adopt(stop); }); }));
    }
    subscriptions_.insert(spatial_.event().subscribe([this](const SpatialEventBridge &command) {
        // Other commands on this channel leave the current stop alone.
        if (command.as<SpatialEventBridge::HighlightLocation>())
            commands_.run([this] { clearCurrent(); });
    }));
    // No tour is held yet at this point, so this styles only the buttons and the title;
    // followTour() then makes the cells.
    applyScheme();
    followTour();
}

TourDrawerView::~TourDrawerView()
{
    // The handlers capture this page and use commands_, so they are taken off before any member is
    // destroyed.
    subscriptions_.clear();
}

// Finds the stop a number of places away, going round at both ends. Without a reference it counts
// from the first stop: in a tour of four, 1 gives the second and -1 the last. An empty tour, or a
// reference that is not in it, gives none.
std::optional<TourItem> TourDrawerView::stepTarget(const std::optional<std::vector<TourItem>> &tour,
                                                   const std::optional<TourItem> &reference, int direction)
{
    if (!tour || tour->empty())
        return std::nullopt;
    const TourItem &from = reference ? *reference : tour->front();
    const auto found = std::find(tour->begin(), tour->end(), from);
    if (found == tour->end())
        return std::nullopt;
    const auto count = std::ptrdiff_t(tour->size());
    // The remainder of a negative number is negative in C++, so count is added before the last
    // remainder. From index 0 with four stops, -9 becomes -1, then 3.
    const std::ptrdiff_t index = ((found - tour->begin()) + direction % count + count) % count;
    return (*tour)[std::size_t(index)];
}

// Works on the scene's tour rather than the copy in tour_, which may lag until followTour() has
// run.
void TourDrawerView::step(int direction)
{
    if (!spatial_.tour())
        return;
    if (const auto target = stepTarget(spatial_.tour(), currentTourItem_, direction))
        spatial_.event().send(SpatialEventBridge::GoToTourItem{*target});
}

// A report is dropped while the page holds no tour, as there is nothing to mark.
void TourDrawerView::adopt(std::optional<TourItem> stop)
{
    if (!tour_)
        return;
    consoleLine(QStringLiteral("Change"));
    currentTourItem_ = std::move(stop);
    markCells();
}

void TourDrawerView::clearCurrent()
{
    if (!tour_)
        return;
    currentTourItem_.reset();
    markCells();
}

void TourDrawerView::followTour()
{
    // Keeps the cells and the scroll position when the scene changed in some other respect. The
    // section count lets the very first call through: with no tour on either side the two compare
    // equal, yet the grid has no section.
    if (spatial_.tour() == tour_ && grid_->sectionCount() > 0)
        return;
    // Must be set before the grid gets its section, whose make function reads the stops from tour_
    // by index.
    tour_ = spatial_.tour();
    content_->setVisible(tour_.has_value());
    SectionGrid::Section section;
    section.count = tour_ ? int(tour_->size()) : 0;
    const double titleHeight = QFontMetrics(cellTitleFont()).lineSpacing() * TourItemCell::titleLines;
    // Each cell is a square as wide as the column with room for the title lines below. A column of
    // 160 and a title height of 40 give 200.
    section.height = [titleHeight](int, double columnWidth) { return columnWidth + titleHeight; };
    // The grid calls this when a cell is needed, which may be long after the last markCells(), so
    // the cell gets its colour here as well.
    section.make = [this](int index) -> QWidget * {
        const TourItem &stop = (*tour_)[std::size_t(index)];
        auto *cell = new TourItemCell(stop, &spatial_);
        QPalette palette = cell->palette();
        palette.setColor(QPalette::WindowText, cellColor(stop));
        cell->setPalette(palette);
        return cell;
    };
    grid_->setSections({section});
    markCells();
}

QColor TourDrawerView::cellColor(const TourItem &stop) const
{
    if (currentTourItem_ && stop == *currentTourItem_)
        return QApplication::palette().color(QPalette::Highlight);
    return app_palette::hierarchyMedium().resolved(ColorSchemeProvider::shared().scheme());
}

// Brings the title and the existing cells in line with the current stop. Without one the title is
// emptied and hidden.
void TourDrawerView::markCells()
{
    title_->setText(currentTourItem_ ? QString::fromStdString(currentTourItem_->title) : QString());
    title_->setVisible(currentTourItem_.has_value());
    if (!tour_)
        return;
    for (int i = 0; i < int(tour_->size()); ++i) {
        // Null for a stop whose cell has not been made; section.make colours it later from the
        // same rule.
        if (TourItemCell *c = cell(i)) {
            QPalette palette = c->palette();
            palette.setColor(QPalette::WindowText, cellColor(c->tourItem()));
            c->setPalette(palette);
        }
    }
}

void TourDrawerView::applyScheme()
{
    previous_->setButtonStyle(stepButtonStyle());
    next_->setButtonStyle(stepButtonStyle());
    markCells();
}

TourItemCell *TourDrawerView::cell(int index) const
{
    // The grid has a single section, hence the 0. The cast passes a null on.
    return qobject_cast<TourItemCell *>(grid_->cell(0, index));
}

QString TourDrawerView::headerTitle() const
{
    // Asks whether the label itself was hidden, so the title is also reported before the page is
    // on screen.
    return title_->isHidden() ? QString() : title_->text();
}

#include "moc_TourDrawerView.cpp"
