/*
 * Stacks two labels and an empty slot in one column and paints the rounded background behind them.
 * The constructor fixes the texts; the slot's layout waits for a panel from outside. The two font
 * helpers serve both the labels and the static height calculation, so the two stay in step when a
 * font changes.
 */
#include "features/discovery/GreetingCard.h"

#include "features/discovery/DiscoveryText.h"

#include "ui-kit/ColorScheme.h"
#include "ui-kit/GlobalLayout.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

using discovery_text::Look;

QFont greetingFont()
{
    return typography::kernedFont(TextStyle::title, FontDesign::standard, FontWeight::light, KerningLevel::narrow);
}
QFont subtitleFont()
{
    return typography::kernedFont(TextStyle::headline, FontDesign::standard, FontWeight::light, KerningLevel::narrow);
}

} // namespace

GreetingCard::GreetingCard(const QString &timeOfDay, const QString &firstName, QWidget *parent)
    : QWidget(parent), slot_(new QWidget(this))
{
    greeting_ = discovery_text::label(tr("Good ") + timeOfDay + QStringLiteral(", ") + firstName,
                                      Look{greetingFont(), app_palette::hierarchyHigh()});
    auto *subtitle = discovery_text::label(tr("Let's jump in to something."),
                                           Look{subtitleFont(), app_palette::hierarchyLow()});
    auto *slotLayout = new QVBoxLayout(slot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
    column->setSpacing(defaultSpacing);
    column->addWidget(greeting_);
    column->addWidget(subtitle);
    column->addWidget(slot_);
    // Takes up surplus height, so the rows stay together at the top of a card taller than its
    // contents.
    column->addStretch(1);
}

QString GreetingCard::greetingText() const
{
    return greeting_->text();
}

// Mirrors the constructor's column: two outer margins, one line of text for each label and the two
// gaps between three rows. A change to that column must be repeated here.
double GreetingCard::naturalHeight(int actionsHeight)
{
    return 2 * defaultPadding + QFontMetrics(greetingFont()).height() + defaultSpacing
           + QFontMetrics(subtitleFont()).height() + defaultSpacing + actionsHeight;
}

void GreetingCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(app_palette::bgOn().resolved(ColorSchemeProvider::shared().scheme()));
    painter.drawRoundedRect(QRectF(rect()), globalCornerRadius, globalCornerRadius);
}

#include "moc_GreetingCard.cpp"
