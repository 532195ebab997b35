/*
 * Wraps a large showcase card in a clickable button and links it to the grid's memory of saved
 * states. The constructor takes the start state from that map, and later changes on the card are
 * written back under the showcase's id.
 */
#include "features/discovery/ShowcaseCell.h"

#include "features/discovery/LargeShowcaseCellView.h"

#include "session/Engine.h"
#include "session/Network.h"

#include "ui-kit/GlobalLayout.h"

namespace {

// An entry in saves wins over the record: a showcase delivered as saved but since unsaved here
// gives false. Without an entry, an unset isSaved counts as false.
bool savedState(const Showcase::Global &showcase, const CardSaves &saves)
{
    if (showcase.micro.id)
        if (const auto it = saves.find(*showcase.micro.id); it != saves.end())
            return it->second;
    return showcase.isSaved.value_or(false);
}

} // namespace

ShowcaseCell::ShowcaseCell(const Showcase::Global &showcase, bool allowEdit, Network &network, CardSaves &saves,
                           QWidget *parent)
    : CardButton(
        new LargeShowcaseCellView(showcase.micro, MacSizeClass::standard, network, savedState(showcase, saves),
                                  allowEdit),
        Style{globalCornerRadius, outerSpace, ShaGlow::preset(ShaGlow::Size::large, ShaGlow::Dynamic{}, std::nullopt)},
        parent),
      card_(static_cast<LargeShowcaseCellView *>(card()))
{
    card_->setMinimumHeight(int(cardHeight));
    setAccessibleName(QString::fromStdString(showcase.micro.title));
    connect(card_, &LargeShowcaseCellView::contentChanged, this, &CardButton::rebuild);
    if (const std::optional<Uuid> id = showcase.micro.id) {
        // The handler writes through the reference, so saves has to outlive the cell.
        connect(card_, &LargeShowcaseCellView::savedChanged, this,
                [&saves, id = *id](bool saved) { saves[id] = saved; });
        connect(this, &QAbstractButton::clicked, &network, [network = QPointer(&network), id = *id] {
            if (network)
                network->fetchShowcase(id);
        });
    }
}

#include "moc_ShowcaseCell.cpp"
