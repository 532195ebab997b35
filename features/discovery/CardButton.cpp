#include "features/discovery/CardButton.h"

#include "ui-kit/GlowBackdrop.h"
#include "ui-kit/TeraButtonStyle.h"

#include <QVBoxLayout>

CardButton::CardButton(QWidget *card, const Style &style, QWidget *parent)
    : KitButton(TeraButtonCellStyle(style.pressCornerRadius), parent), card_(card)
{
    auto *layout = new QVBoxLayout(this);
    const int space = int(style.outerSpace);
    layout->setContentsMargins(space, space, space, space);
    layout->addWidget(card_);
    // The glow stands beside this cell in its container, so it may reach past the cell's space.
    if (style.glow)
        glow_ = new GlowBackdrop(*this, *style.glow);
}

void CardButton::rebuild()
{
    if (glow_)
        glow_->invalidate();
}

#include "moc_CardButton.cpp"
