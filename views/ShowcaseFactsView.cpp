/*
 * Turns the facts present in a showcase into rows of a label and an icon gauge. ShowcaseFact::of()
 * picks and formats the facts, and the constructor builds a row for each with factRow(), in one
 * column or spread over two by the fact's column. The rows are built once and the showcase is not
 * kept.
 */
#include "views/ShowcaseFactsView.h"

#include "records/ShowcaseMicro.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/Typography.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/FoundationExtensions.h"
#include "views/IteratorView.h"
#include "ui-kit/GlobalLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The row has no parent yet; the layout it is added to gives it one.
QWidget *factRow(const ShowcaseFact &fact, ShowcaseFactsView::Arrangement arrangement)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("fact"));
    auto *label = new QLabel(fact.label, row);
    label->setFont(
        typography::kernedFont(TextStyle::headline, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, appPalette::hierarchyLow().resolved(ColorSchemeProvider::shared().scheme()));
    label->setPalette(palette);
    auto *gauge = new IteratorView(fact.value, fact.maxValue, fact.iconName, row);
    const bool vertical = arrangement == ShowcaseFactsView::Arrangement::vertical;
    const int gaugeHeight =
        vertical ? ShowcaseFactsView::verticalGaugeHeight : ShowcaseFactsView::horizontalGaugeHeight;
    // IteratorView draws square icons as tall as itself, so the width must be icons times height:
    // 5 icons at 20 take 100 by 20. The fixed size keeps the label's height from scaling them.
    gauge->setFixedSize(std::max(fact.maxValue, 0) * gaugeHeight, gaugeHeight);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(defaultSpacing);
    if (vertical) {
        layout->addWidget(label);
        layout->addStretch();
        layout->addWidget(gauge);
    } else {
        layout->addWidget(gauge);
        layout->addWidget(label);
    }
    return row;
}

// A count and its noun: singular when the count reads exactly one.
QString counted(const QString &shown, const char *one, const char *many)
{
    return shown + u' ' + QLatin1String(shown == u"1" ? one : many);
}

// The caller must hand the layout to a widget or another layout, which then owns it. Top alignment
// keeps the shorter of two columns at the top.
QVBoxLayout *column()
{
    auto *layout = new QVBoxLayout;
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    return layout;
}

} // namespace

std::vector<ShowcaseFact> ShowcaseFact::of(const Showcase::Micro &showcase)
{
    std::vector<ShowcaseFact> facts;
    // Presence decides, not the value: a count of 0 still gives a row, with an unfilled gauge.
    if (showcase.beds)
        facts.push_back({counted(QString::number(*showcase.beds), "bed", "beds"), "bed-white", double(*showcase.beds), 5, 0});
    if (showcase.baths)
        facts.push_back(
            {kit::formattedDecimals(*showcase.baths, 1) + " baths", "toilet-white", *showcase.baths, 5, 0});
    // One icon stands for 1000 of the area: 2500 fills half of the five, and 5000 or more fills
    // the row.
    if (showcase.sqft)
        facts.push_back(
            {kit::formattedDecimals(*showcase.sqft, 0) + " sqft", "ruler-white", *showcase.sqft / 1000, 5, 0});
    // The noun follows the rounded text while the gauge gets the exact value: 1.2 reads "1 floor"
    // and fills 1.2 of 3 icons.
    if (showcase.floors)
        facts.push_back({counted(kit::formattedDecimals(*showcase.floors, 0), "floor", "floors"), "stairs-white",
                         *showcase.floors, 3, 1});
    if (showcase.garages)
        facts.push_back({counted(QString::number(*showcase.garages), "garage", "garages"), "garage-white",
                         double(*showcase.garages), 3, 1});
    return facts;
}

ShowcaseFactsView::ShowcaseFactsView(const Showcase::Micro &showcase, Arrangement arrangement, QWidget *parent)
    : QWidget(parent)
{
    const std::vector<ShowcaseFact> facts = ShowcaseFact::of(showcase);
    if (arrangement == Arrangement::vertical) {
        QVBoxLayout *rows = column();
        rows->setContentsMargins(0, 0, 0, 0);
        setLayout(rows);
        for (const ShowcaseFact &fact : facts)
            rows->addWidget(factRow(fact, arrangement));
        return;
    }
    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(defaultSpacing);
    QVBoxLayout *first = column();
    QVBoxLayout *second = column();
    columns->addLayout(first);
    columns->addStretch();
    columns->addLayout(second);
    for (const ShowcaseFact &fact : facts)
        (fact.column == 0 ? first : second)->addWidget(factRow(fact, arrangement));
}

#include "moc_ShowcaseFactsView.cpp"
