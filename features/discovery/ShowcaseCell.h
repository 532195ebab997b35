#pragma once

#include "features/discovery/CardButton.h"

#include "foundation/coding/Uuid.h"
#include "records/Showcase.h"

#include <map>

class Network;
class LargeShowcaseCellView;

// The saved state of the cards a lazy grid made, kept by the grid so that a card it deletes far off
// screen and makes again still shows what its own save entries set.
using CardSaves = std::map<Uuid, bool>;

// One showcase of a grid as a clickable card cell: a LargeShowcaseCellView at least cardHeight tall
// with outerSpace around it, its glow, and a click that opens the showcase (nothing without an id).
class ShowcaseCell : public CardButton {
    Q_OBJECT
public:
    static constexpr double cardHeight = 420;
    static constexpr double outerSpace = 9;
    static constexpr double cellHeight = cardHeight + 2 * outerSpace;

    ShowcaseCell(const Showcase::Global &showcase, bool allowEdit, Network &network, CardSaves &saves,
                 QWidget *parent = nullptr);

    LargeShowcaseCellView &showcaseCard() const { return *card_; }

private:
    LargeShowcaseCellView *card_;
};
