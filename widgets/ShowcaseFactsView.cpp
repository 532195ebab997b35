/*
 * Turns the optional figures of a showcase into labelled icon gauges, then measures, places and
 * paints them in one widget. The facts are fixed at construction; label sizes and gauge images are
 * derived from them when first needed and kept. extent() measures the columns, rows() places
 * gauges and labels from that and the current width, and paintEvent() draws them. sizeHint() rests
 * on extent() too, so a change to how a row is measured has to be made in both extent() and
 * rows(). A font change drops the measured sizes, and a new pixel ratio or fill colour rebuilds
 * the gauges.
 */
#include "widgets/ShowcaseFactsView.h"

#include "records/ShowcaseMicro.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/Typography.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/FoundationExtensions.h"
#include "ui-kit/GlobalLayout.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

// A count and its noun: singular when the count reads exactly one.
QString counted(const QString &shown, const char *one, const char *many)
{
    // The test is on the formatted text, so "1" takes the singular, while "0" and "2" both take
    // the plural.
    return shown + u' ' + QLatin1String(shown == u"1" ? one : many);
}

} // namespace

std::vector<ShowcaseFact> ShowcaseFact::of(const Showcase::Micro &showcase)
{
    std::vector<ShowcaseFact> facts;
    // The test is for presence, not for a non-zero figure: a showcase with zero beds still gets
    // the row "0 beds".
    if (showcase.beds)
        facts.push_back(
            {counted(QString::number(*showcase.beds), "bed", "beds"), "bed-white", double(*showcase.beds), 5, 0});
    if (showcase.baths)
        facts.push_back({kit::formattedDecimals(*showcase.baths, 1) + " baths", "toilet-white", *showcase.baths, 5, 0});
    // The gauge counts thousands of square feet against a maximum of five: 2500 sqft gives the
    // value 2.5, while the label keeps the full figure.
    if (showcase.sqft)
        facts.push_back(
            {kit::formattedDecimals(*showcase.sqft, 0) + " sqft", "ruler-white", *showcase.sqft / 1000, 5, 0});
    // Floors and garages are measured against a maximum of three and go to column 1, the trailing
    // one of the horizontal arrangement.
    if (showcase.floors)
        facts.push_back({counted(kit::formattedDecimals(*showcase.floors, 0), "floor", "floors"), "stairs-white",
                         *showcase.floors, 3, 1});
    if (showcase.garages)
        facts.push_back({counted(QString::number(*showcase.garages), "garage", "garages"), "garage-white",
                         double(*showcase.garages), 3, 1});
    return facts;
}

ShowcaseFactsView::ShowcaseFactsView(const Showcase::Micro &showcase, Arrangement arrangement, QWidget *parent)
    : QWidget(parent), facts_(ShowcaseFact::of(showcase)), arrangement_(arrangement)
{
    setFont(typography::kernedFont(TextStyle::headline, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText,
                     app_palette::hierarchyLow().resolved(ColorSchemeProvider::shared().scheme()));
    setPalette(palette);
    QStringList labels;
    for (const ShowcaseFact &fact : facts_)
        labels << fact.label;
    // The labels are painted rather than held in child widgets, so assistive tools learn of them
    // through this name.
    setAccessibleName(labels.join(QStringLiteral(", ")));
}

// Also the width of one gauge step: a gauge is maxValue times this height wide.
int ShowcaseFactsView::gaugeHeight() const
{
    return arrangement_ == Arrangement::vertical ? verticalGaugeHeight : horizontalGaugeHeight;
}

// An empty labelSizes_ means "not measured yet", and the first call measures all labels at once.
// The index must be below facts_.size().
QSize ShowcaseFactsView::labelSize(std::size_t fact) const
{
    if (labelSizes_.empty()) {
        // As a label measures its plain text on one line.
        const QFontMetrics metrics = fontMetrics();
        for (const ShowcaseFact &each : facts_)
            labelSizes_.push_back(metrics.boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, each.label).size());
    }
    return labelSizes_[fact];
}

// In the vertical arrangement all facts count towards column 0 and column 1 stays at zero. A
// horizontal fact with a maximum of 5 needs 5 * 16 = 80 for its gauge, plus the spacing and its
// label's width.
ShowcaseFactsView::Extent ShowcaseFactsView::extent() const
{
    Extent extent;
    int heights[2] = {0, 0};
    for (std::size_t i = 0; i < facts_.size(); ++i) {
        const QSize label = labelSize(i);
        const int column = arrangement_ == Arrangement::vertical ? 0 : facts_[i].column;
        const int gaugeWidth = std::max(facts_[i].maxValue, 0) * gaugeHeight();
        extent.columnWidths[column] = std::max(extent.columnWidths[column],
                                               gaugeWidth + defaultSpacing + label.width());
        heights[column] += std::max(gaugeHeight(), label.height());
    }
    // The columns stack independently from the top, so the taller one sets the height.
    extent.height = std::max(heights[0], heights[1]);
    return extent;
}

// Must use the same gauge width, row height and column choice as extent(), or rows would run past
// the size hint. The result depends on the current width and is worked out anew on each call.
std::vector<ShowcaseFactsView::Row> ShowcaseFactsView::rows() const
{
    const Extent extent = this->extent();
    const int gaugeSize = gaugeHeight();
    int tops[2] = {0, 0};
    std::vector<Row> rows;
    rows.reserve(facts_.size());
    for (std::size_t i = 0; i < facts_.size(); ++i) {
        const QSize label = labelSize(i);
        const int gaugeWidth = std::max(facts_[i].maxValue, 0) * gaugeSize;
        const int height = std::max(gaugeSize, label.height());
        // Centres the gauge in a row that a taller label has stretched: a row of 22 with a gauge
        // of 16 starts the gauge 3 lower.
        const int gaugeTop = (height - gaugeSize) / 2;
        if (arrangement_ == Arrangement::vertical) {
            // The label at the leading edge, the gauge at the trailing one.
            rows.push_back({QRect(width() - gaugeWidth, tops[0] + gaugeTop, gaugeWidth, gaugeSize),
                            QRect(0, tops[0], label.width(), height)});
            tops[0] += height;
            continue;
        }
        // The first column at the leading edge, the second at the trailing one; the label fills its row
        // after the gauge.
        const int column = facts_[i].column;
        const int width = extent.columnWidths[column];
        // Column 1 is placed back from the right edge by its own width, so extra width opens up
        // between the columns.
        const int left = column == 0 ? 0 : this->width() - width;
        const int labelLeft = left + gaugeWidth + defaultSpacing;
        rows.push_back({QRect(left, tops[column] + gaugeTop, gaugeWidth, gaugeSize),
                        QRect(labelLeft, tops[column], left + width - labelLeft, height)});
        tops[column] += height;
    }
    return rows;
}

QSize ShowcaseFactsView::sizeHint() const
{
    const Extent extent = this->extent();
    // The gap counts only when both columns hold something; a vertical view, or one without floors
    // and garages, gets none.
    const int spacing = extent.columnWidths[0] > 0 && extent.columnWidths[1] > 0 ? defaultSpacing : 0;
    return {extent.columnWidths[0] + spacing + extent.columnWidths[1], extent.height};
}

QSize ShowcaseFactsView::minimumSizeHint() const
{
    return sizeHint();
}

// Rebuilds the images when the pixel ratio or fill colour differs from the last call. Facts and
// gauge height are not compared, because nothing changes them after construction; code that did
// would have to clear gauges_ as well.
const std::vector<IteratorView::Rows> &ShowcaseFactsView::gauges(qreal devicePixelRatio, const QColor &fill)
{
    if (gauges_.empty() || devicePixelRatio != gaugesRatio_ || fill.rgba() != gaugesFill_) {
        gauges_.clear();
        for (const ShowcaseFact &fact : facts_)
            gauges_.push_back(IteratorView::rows(fact.iconName, fact.maxValue, gaugeHeight(), devicePixelRatio, fill));
        gaugesRatio_ = devicePixelRatio;
        gaugesFill_ = fill.rgba();
    }
    return gauges_;
}

void ShowcaseFactsView::paintEvent(QPaintEvent *event)
{
    if (facts_.empty())
        return;
    QPainter painter(this);
    const std::vector<Row> rows = this->rows();
    const std::vector<IteratorView::Rows> &gauges = this->gauges(devicePixelRatioF(),
                                                                 palette().color(QPalette::Highlight));
    // drawItemText() gets an absolute alignment, so it is mirrored here just as the rectangles
    // from rows() are mirrored below.
    const Qt::Alignment alignment = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter);
    for (std::size_t i = 0; i < facts_.size(); ++i) {
        const ShowcaseFact &fact = facts_[i];
        const QRect gauge = QStyle::visualRect(layoutDirection(), rect(), rows[i].gauge);
        const QRect label = QStyle::visualRect(layoutDirection(), rect(), rows[i].label);
        // Rows outside the exposed region are skipped, which keeps partial repaints cheap.
        if (!event->region().intersects(gauge.united(label)))
            continue;
        if (fact.maxValue > 0)
            IteratorView::paint(painter, gauge, gauges[i],
                                IteratorView::fillWidth(fact.value, fact.maxValue, gauge.width()));
        style()->drawItemText(&painter, label, int(alignment), palette(), isEnabled(), fact.label,
                              QPalette::WindowText);
    }
}

// The sizes are cleared before updateGeometry(), so that the layout's next size request measures
// with the new font.
void ShowcaseFactsView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        labelSizes_.clear();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

#include "moc_ShowcaseFactsView.cpp"
