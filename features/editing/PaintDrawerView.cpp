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
#include "ui-kit/SymbolView.h"
#include "ui-kit/Typography.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double gridBottomPadding = 60;


} // namespace

MaterialCell::MaterialCell(MaterialData::Micro material, Spatial &spatial, Scheduler &scheduler, QWidget *parent)
    : QWidget(parent), material_(std::move(material)), spatial_(spatial), scheduler_(scheduler),
      swatch_(new imaging::RemoteImage(this)), title_(new QLabel(QString::fromStdString(material_.title), this))
{
    swatch_->setContentMode(imaging::RemoteImage::ContentMode::fill);
    swatch_->setKeepsFullResolution(true);
    swatch_->setPlaceholder(new SymbolView(QStringLiteral("photo"), rawValue(Fibonacci::large),
                                           appPalette::hierarchyLow().resolved(shownScheme())));
    swatch_->setUrl(recordAddress(material_.imageURL));
    swatch_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(swatch_, &imaging::RemoteImage::loaded, this, [this](const QImage &image) {
        image_ = image;
        setCursor(Qt::OpenHandCursor);
    });
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    title_->setFont(typography::kernedFont(typography::systemFont(TextStyle::callout, FontDesign::standard),
                                           FontWeight::light, KerningLevel::narrow));
    setTextColour(*title_, appPalette::hierarchyMedium().resolved(shownScheme()));
}

void MaterialCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int side = std::max(0, std::min(width(), height() - title_->sizeHint().height()));
    swatch_->setGeometry((width() - side) / 2, 0, side, side);
    swatch_->setCornerRadius(side / 2.0);
    title_->setGeometry(0, side, width(), height() - side);
}

std::unique_ptr<QMimeData> MaterialCell::startDrag()
{
    if (image_.isNull())
        return drag_payload::swatch({});
    QPointer<Spatial> spatial(&spatial_);
    scheduler_.after(lowerDrawerDelay, &spatial_, [spatial] {
        if (spatial && spatial->mode() == Spatial::Mode::paint && spatial->drawerMode() != BottomSheetMode::closed)
            spatial->setDrawerMode(BottomSheetMode::short_);
    });
    return drag_payload::swatch(image_);
}

void MaterialCell::mousePressEvent(QMouseEvent *event) { pressedAt_ = event->position().toPoint(); }

void MaterialCell::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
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
    const QColor low = appPalette::hierarchyLow().resolved(shownScheme());
    const QColor accent = palette().color(QPalette::Highlight);
    for (const MaterialCategory category : sortedCategories()) {
        auto *button = new KitButton(VaroButtonStyle(low, accent, QColor(Qt::transparent), std::nullopt, std::nullopt,
                                                     rawValue(Fibonacci::xxSmall), 0.0, false, true, std::nullopt,
                                                     std::nullopt, rawValue(Fibonacci::xSmall),
                                                     QPointF(0, rawValue(Fibonacci::xxSmall))),
                                     bar_);
        button->setText(shownText(title(category)));
        connect(button, &KitButton::clicked, this, [this, category] { scrollTo(category); });
        barRow->addWidget(button);
        categoryButtons_.push_back(button);
    }
    auto *barScroll = new QScrollArea;
    barScroll->setFixedHeight(bar_->sizeHint().height());
    setTransparentContent(*barScroll, bar_, Qt::ScrollBarAlwaysOff);

    SectionGrid::Style gridStyle;
    gridStyle.columns = {rawValue(Fibonacci::xxLarge), rawValue(Fibonacci::xxxLarge)};
    gridStyle.spacing = rawValue(Fibonacci::small);
    gridStyle.padding = QMarginsF(side, 0, side, gridBottomPadding);
    grid_ = new SectionGrid(gridStyle);
    scroll_ = new QScrollArea;
    setTransparentContent(*scroll_, grid_, Qt::ScrollBarAlwaysOff);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(barScroll);
    column->addWidget(scroll_, 1);

    connect(&spatial_, &Spatial::changed, this, [this] {
        QMetaObject::invokeMethod(this, &PaintDrawerView::rebuild, Qt::QueuedConnection);
    });
    rebuild();
}

std::vector<MaterialCategory> PaintDrawerView::sortedCategories()
{
    std::vector<MaterialCategory> categories = CaseList<MaterialCategory>::all;
    std::sort(categories.begin(), categories.end(),
              [](MaterialCategory a, MaterialCategory b) { return title(a) < title(b); });
    return categories;
}

void PaintDrawerView::scrollTo(MaterialCategory category)
{
    const auto found = std::find(sectionCategories_.begin(), sectionCategories_.end(), category);
    if (found != sectionCategories_.end())
        grid_->scrollToSection(int(found - sectionCategories_.begin()));
}

void PaintDrawerView::rebuild()
{
    const bool loaded = spatial_.materialGroups().has_value();
    setVisible(loaded);
    if (spatial_.materialGroups() == shown_ && !sectionCategories_.empty())
        return;
    shown_ = spatial_.materialGroups();
    std::vector<MaterialGroup> groups = shown_.value_or(std::vector<MaterialGroup>{});
    std::stable_sort(groups.begin(), groups.end(),
                     [](const MaterialGroup &a, const MaterialGroup &b) { return title(a.category) < title(b.category); });
    sectionCategories_.clear();
    std::vector<SectionGrid::Section> sections;
    const QFont titleFont = typography::kernedFont(typography::systemFont(TextStyle::callout, FontDesign::standard),
                                                   FontWeight::light, KerningLevel::narrow);
    const int titleHeight = QFontMetrics(titleFont).lineSpacing();
    for (const MaterialGroup &group : groups) {
        auto *header = new QLabel(shownText(title(group.category)));
        header->setFont(typography::kernedFont(TextStyle::title3, FontDesign::standard, FontWeight::light,
                                               KerningLevel::narrow));
        setTextColour(*header, appPalette::hierarchyMedium().resolved(shownScheme()));
        const std::vector<MaterialData::Micro> materials = group.data;
        sections.push_back({header, int(materials.size()), [titleHeight](int, double width) { return width + titleHeight; },
                            [this, materials](int index) -> QWidget * {
                                return new MaterialCell(materials[std::size_t(index)], spatial_, scheduler_);
                            }});
        sectionCategories_.push_back(group.category);
    }
    grid_->setSections(std::move(sections));
}
