/*
 * Shows an optional progress as a percentage over a bar. setProgress() stores the value and drives
 * visibility, label and bar together, while applyScheme() recolours both parts at construction and
 * after each scheme change. The fill colour is fixed at construction; the other colour comes from
 * the current scheme.
 */
#include "widgets/media/IndicatorBar.h"

#include "widgets/media/ProgressBarView.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/Typography.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/GlobalLayout.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

IndicatorBar::IndicatorBar(const QColor &color, QWidget *parent)
    : QWidget(parent), color_(color), label_(new QLabel(this)), bar_(new ProgressBarView(this))
{
    label_->setFont(
        typography::kernedFont(TextStyle::body, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
    column->setSpacing(defaultSpacing);
    column->addWidget(label_);
    column->addWidget(bar_);
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, &IndicatorBar::applyScheme);
    applyScheme();
    // Starts the row hidden, with no progress.
    setProgress(std::nullopt);
}

void IndicatorBar::setProgress(std::optional<double> progress)
{
    progress_ = progress;
    setVisible(progress.has_value());
    // Without a progress the label and bar keep their last contents, unseen while the row is
    // hidden.
    if (!progress)
        return;
    char buffer[64];
    // Clamping comes before scaling: 0.425 reads 42.50 and 1.2 reads 100.00, so the text fits the
    // buffer easily. progress_ and the bar receive the value unclamped.
    std::snprintf(buffer, sizeof buffer, "%.2f", std::clamp(*progress, 0.0, 1.0) * 100);
    label_->setText(QStringLiteral("Downloading • ") + QString::fromLatin1(buffer) + '%');
    bar_->setFraction(*progress);
}

QString IndicatorBar::text() const
{
    return label_->text();
}
double IndicatorBar::fillWidth() const
{
    return bar_->fillWidth();
}

void IndicatorBar::applyScheme()
{
    // One low-emphasis colour serves both the label and the bar's look.
    const QColor low = app_palette::hierarchyLow().resolved(ColorSchemeProvider::shared().scheme());
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, low);
    label_->setPalette(palette);
    bar_->setLook(ProgressBarLook{color_, low, globalSmallCornerRadius});
}

#include "moc_IndicatorBar.cpp"
