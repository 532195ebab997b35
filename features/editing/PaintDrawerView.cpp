/*
 * Shows the material catalogue as a grid of sections under a bar of categories, and lets a loaded
 * swatch be dragged out as paint. rebuild sorts the groups and hands the grid one factory per
 * section, which makes a MaterialCell for an index when the grid asks for it. sectionCategories_
 * is filled in step with the sections, which lets scrollTo turn a category into a section number.
 * The cells refer to the page's cellLook_ rather than owning fonts and colours.
 */
#include "features/editing/PaintDrawerView.h"

#include "features/editing/DragPayloads.h"
#include "features/editing/EditingStyle.h"

#include "scene/Spatial.h"

#include "platform/image/RemoteImage.h"
#include "platform/runtime/Scheduler.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/SectionGrid.h"
#include "ui-kit/Symbols.h"
#include "ui-kit/Typography.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double gridBottomPadding = 60;


} // namespace

// The height is measured from the very font the cells draw with; cellHeight adds it and
// resizeEvent takes it off again, so the two must stay in step.
MaterialCell::Look MaterialCell::Look::shown()
{
    const ColorScheme scheme = shownScheme();
    Look look;
    look.titleFont = typography::kernedFont(typography::systemFont(TextStyle::callout, FontDesign::standard),
                                            FontWeight::light, KerningLevel::narrow);
    look.titleHeight = QFontMetrics(look.titleFont).lineSpacing();
    look.titleColour = app_palette::hierarchyMedium().resolved(scheme);
    look.placeholderColour = app_palette::hierarchyLow().resolved(scheme);
    return look;
}

// The look is kept by reference, not copied: the caller has to keep it in place for as long as the
// cell is laid out or painted.
MaterialCell::MaterialCell(MaterialData::Micro material, const Look &look, Spatial &spatial, Scheduler &scheduler,
                           QWidget *parent)
    : QWidget(parent), material_(std::move(material)), look_(look), spatial_(spatial), scheduler_(scheduler),
      swatch_(new imaging::RemoteImage(this))
{
    swatch_->setContentMode(imaging::RemoteImage::ContentMode::fill);
    // The loaded picture is also what a drag carries, not just what the small swatch displays.
    swatch_->setKeepsFullResolution(true);
    swatch_->setUrl(recordAddress(material_.imageURL));
    // Presses and moves over the swatch go to the cell, which has the drag handlers.
    swatch_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A non-null image_ is what marks the cell as draggable, and the hand cursor appears together
    // with it.
    connect(swatch_, &imaging::RemoteImage::loaded, this, [this](const QImage &image) {
        image_ = image;
        setCursor(Qt::OpenHandCursor);
    });
}

void MaterialCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The swatch is the largest circle left above the title. A cell 140 wide and 120 high with a
    // title of 20 gives min(140, 100) = 100, placed at x = 20. The lower bound of 0 covers a cell
    // shorter than its title.
    const int side = std::max(0, std::min(width(), height() - look_.titleHeight));
    swatch_->setGeometry((width() - side) / 2, 0, side, side);
    swatch_->setCornerRadius(side / 2.0);
}

void MaterialCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect swatch = swatch_->geometry();
    // The placeholder is drawn by the cell beneath the swatch, and only until there is a picture
    // to cover it.
    if (!swatch_->hasImage())
        symbols::paint(painter, QRectF(swatch), QStringLiteral("photo"), rawValue(Fibonacci::large),
                       FontWeight::regular, look_.placeholderColour);
    painter.setFont(look_.titleFont);
    painter.setPen(look_.titleColour);
    // QRect::bottom() is the last row inside the rectangle: for a side of 100 it is 99, so the
    // title starts at row 100 and, in a cell 120 high, has 20 rows.
    painter.drawText(QRect(0, swatch.bottom() + 1, width(), height() - swatch.bottom() - 1),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(material_.title));
}

std::unique_ptr<QMimeData> MaterialCell::startDrag()
{
    if (image_.isNull())
        return drag_payload::swatch({});
    // The delayed call holds the Spatial and not the cell, which may be gone by then. Mode and
    // drawer are checked when the delay is over, because either can change during it.
    QPointer<Spatial> spatial(&spatial_);
    scheduler_.after(lowerDrawerDelay, &spatial_, [spatial] {
        if (spatial && spatial->mode() == Spatial::Mode::paint && spatial->drawerMode() != BottomSheetMode::closed)
            spatial->setDrawerMode(BottomSheetMode::short_);
    });
    return drag_payload::swatch(image_);
}

void MaterialCell::mousePressEvent(QMouseEvent *event)
{
    pressedAt_ = event->position().toPoint();
}

void MaterialCell::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    // This comes before exec, which returns only when the drag is over: called after it, the delay
    // would count from the drop. Without a picture the payload is freed on return.
    std::unique_ptr<QMimeData> payload = startDrag();
    if (image_.isNull())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(payload.release());
    drag->setPixmap(swatch_->grab());
    drag->exec(Qt::CopyAction);
}

PaintDrawerView::PaintDrawerView(Spatial &spatial, Scheduler &scheduler, QWidget *parent)
    : QWidget(parent), spatial_(spatial), scheduler_(scheduler)
{
    bar_ = new QWidget;
    auto *barRow = new QHBoxLayout(bar_);
    const int side = pagePadding;
    barRow->setContentsMargins(side, 0, side, 0);
    const QColor low = app_palette::hierarchyLow().resolved(shownScheme());
    const QColor accent = palette().color(QPalette::Highlight);
    // There is a button for every category, whether or not the catalogue has a section for it.
    for (const MaterialCategory category : sortedCategories()) {
        auto *button = new KitButton(drawerButtonStyle(low, accent), bar_);
        button->setText(shownText(title(category)));
        connect(button, &KitButton::clicked, this, [this, category] { scrollTo(category); });
        barRow->addWidget(button);
        categoryButtons_.push_back(button);
    }
    barScroll_ = new QScrollArea;
    // Measured only after the buttons are in the row, since they determine its height.
    barScroll_->setFixedHeight(bar_->sizeHint().height());
    setTransparentContent(*barScroll_, bar_, Qt::ScrollBarAlwaysOff);

    SectionGrid::Style gridStyle;
    gridStyle.columns = {rawValue(Fibonacci::xxLarge), rawValue(Fibonacci::xxxLarge)};
    gridStyle.spacing = rawValue(Fibonacci::small);
    gridStyle.padding = QMarginsF(side, 0, side, gridBottomPadding);
    // A swatch starts fetching its picture when made: only those in view are.
    gridStyle.makeAhead = 0;
    grid_ = new SectionGrid(gridStyle);
    scroll_ = new QScrollArea;
    setTransparentContent(*scroll_, grid_, Qt::ScrollBarAlwaysOff);

    emptyText_ = emptyCatalogueText(tr("There are no materials to paint with yet."));

    // The grid and the note share the remaining space; rebuild shows one of them at a time.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(barScroll_);
    column->addWidget(scroll_, 1);
    column->addWidget(emptyText_, 1);

    // Queued, so the grid is not refilled during the emission. Several changes in a row queue
    // several calls, and those that find the same groups stop at the comparison in rebuild.
    connect(&spatial_, &Spatial::changed, this,
            [this] { QMetaObject::invokeMethod(this, &PaintDrawerView::rebuild, Qt::QueuedConnection); });
    rebuild();
}

// Sorts a copy by the same titles that rebuild sorts the groups by, so bar and grid run in the
// same order.
std::vector<MaterialCategory> PaintDrawerView::sortedCategories()
{
    std::vector<MaterialCategory> categories = CaseList<MaterialCategory>::all;
    std::sort(categories.begin(), categories.end(),
              [](MaterialCategory a, MaterialCategory b) { return title(a) < title(b); });
    return categories;
}

void PaintDrawerView::scrollTo(MaterialCategory category)
{
    // The position in the list is the section number: the third entry scrolls to section 2. A
    // category without a section does nothing.
    const auto found = std::find(sectionCategories_.begin(), sectionCategories_.end(), category);
    if (found != sectionCategories_.end())
        grid_->scrollToSection(int(found - sectionCategories_.begin()));
}

void PaintDrawerView::rebuild()
{
    const bool loaded = spatial_.materialGroups().has_value();
    // Until the catalogue has arrived the whole page is hidden, so the note is seen only for one
    // that arrived empty.
    setVisible(loaded);
    const auto &catalogue = spatial_.materialGroups();
    const bool empty = !catalogue || std::all_of(catalogue->begin(), catalogue->end(), [](const MaterialGroup &group) {
        return group.data.empty();
    });
    emptyText_->setVisible(empty);
    barScroll_->setVisible(!empty);
    scroll_->setVisible(!empty);
    // The second condition lets the first call through, when both sides are still absent and
    // compare equal.
    if (spatial_.materialGroups() == shown_ && !sectionCategories_.empty())
        return;
    shown_ = spatial_.materialGroups();
    std::vector<MaterialGroup> groups = shown_.value_or(std::vector<MaterialGroup>{});
    // Stable, so groups with equal titles keep the order they came in.
    std::stable_sort(groups.begin(), groups.end(), [](const MaterialGroup &a, const MaterialGroup &b) {
        return title(a.category) < title(b.category);
    });
    sectionCategories_.clear();
    std::vector<SectionGrid::Section> sections;
    // Assigned in place before the sections are handed over: the height and cell factories read
    // this member, and references to it stay valid.
    cellLook_ = MaterialCell::Look::shown();
    for (const MaterialGroup &group : groups) {
        auto *header = new QLabel(shownText(title(group.category)));
        header->setFont(
            typography::kernedFont(TextStyle::title3, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
        setTextColour(*header, app_palette::hierarchyMedium().resolved(shownScheme()));
        // A copy for the factory to capture, as groups ends with this call while the grid makes
        // cells later.
        const std::vector<MaterialData::Micro> materials = group.data;
        sections.push_back({header, int(materials.size()),
                            [this](int, double width) { return cellLook_.cellHeight(width); },
                            [this, materials](int index) -> QWidget * {
                                return new MaterialCell(materials[std::size_t(index)], cellLook_, spatial_, scheduler_);
                            }});
        // Added for empty groups too; skipping one would shift the numbers scrollTo relies on.
        sectionCategories_.push_back(group.category);
    }
    grid_->setSections(std::move(sections));
}

#include "moc_PaintDrawerView.cpp"
