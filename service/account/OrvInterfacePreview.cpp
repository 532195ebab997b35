/*
 * Supplies the sample engine's fixed colour set and ties the network object's lifetime to the
 * engine.
 */
#include "service/account/OrvInterfacePreview.h"

#include "service/account/OrvNetworkPreview.h"

#include "ui-kit/Palette.h"

const ColorSet &OrvInterfacePreview::colorsUsed()
{
    // Built on the first call and shared by every instance, so the returned reference stays valid.
    static const ColorSet colors{
        QColor(Qt::white),     QColor(Qt::gray),    QColor(Qt::black),          QColor(0, 0, 0, 204),
        QColor(Qt::gray),      QColor(Qt::blue),    QColor(Qt::yellow),         palette::dreamRed(),
        palette::dreamGreen(), QColor(0, 0, 0, 71), QColor(255, 255, 255, 153),
    };
    return colors;
}

OrvInterfacePreview::OrvInterfacePreview(QObject *parent)
    : HistoryInterfaceEngine(std::make_shared<const BaseViewMode>(), parent)
{
}

// Defined here because the header only forward-declares OrvNetworkPreview, and unique_ptr needs
// the full type to delete it.
OrvInterfacePreview::~OrvInterfacePreview() = default;

void OrvInterfacePreview::setNetwork(std::unique_ptr<OrvNetworkPreview> network)
{
    network_ = std::move(network);
}

#include "moc_OrvInterfacePreview.cpp"
