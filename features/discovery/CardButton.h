#pragma once

#include "ui-kit/KitButton.h"
#include "ui-kit/ShaGlow.h"

#include <optional>

class GlowBackdrop;

// A card as a clickable cell: the card with space around it, pressed in the kit's cell look, and with
// the card's glow, when it has one, built once per change of the card (rebuild()).
class CardButton : public KitButton {
    Q_OBJECT
public:
    struct Style {
        double pressCornerRadius;
        double outerSpace;
        std::optional<ShaGlow> glow;
    };

    CardButton(QWidget *card, const Style &style, QWidget *parent = nullptr);

    QWidget *card() const { return card_; }
    // The card's drawing changed: its glow is built again.
    void rebuild();

private:
    QWidget *card_;
    GlowBackdrop *glow_ = nullptr;
};
