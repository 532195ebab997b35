/*
 * Sends the preview engine's state writes through one helper that signals first and stores second,
 * so each write costs one signal and one history entry, and a base view change costs two of each.
 */
#include "OrvAuth/OrvInterfacePreview.h"

#include "OrvAuth/OrvNetworkPreview.h"

#include "ui-kit/Palette.h"

const ColorSet &OrvInterfacePreview::colorsUsed()
{
    static const ColorSet colors{
        QColor(Qt::white),       QColor(Qt::gray),          QColor(Qt::black),
        QColor(0, 0, 0, 204),    QColor(Qt::gray),          QColor(Qt::blue),
        QColor(Qt::yellow),      palette::dreamRed(),       palette::dreamGreen(),
        QColor(0, 0, 0, 71),     QColor(255, 255, 255, 153),
    };
    return colors;
}

OrvInterfacePreview::OrvInterfacePreview(QObject *parent) : InterfaceEngine(parent) {}

// Defined here because the header only forward-declares OrvNetworkPreview, and the unique_ptr
// needs the complete type to delete it.
OrvInterfacePreview::~OrvInterfacePreview() = default;

template <class T>
void OrvInterfacePreview::publish(History<T> &history, T value)
{
    // The signal precedes the push, so a directly connected slot still reads the previous value.
    Q_EMIT changed();
    history.push(std::move(value));
}

void OrvInterfacePreview::setModal(ModalValue modal) { publish(modal_, std::move(modal)); }
void OrvInterfacePreview::setToast(std::optional<ToastType> toast) { publish(toast_, std::move(toast)); }
void OrvInterfacePreview::setNavigationView(NavigationPage page) { publish(navigationView_, std::move(page)); }
void OrvInterfacePreview::setOverlayView(OverlayValue overlay) { publish(overlayView_, std::move(overlay)); }

void OrvInterfacePreview::setNotification(std::optional<NotificationItem> item)
{
    publish(notification_, std::move(item));
}

void OrvInterfacePreview::setBaseView(BaseViewValue view)
{
    // Between the two writes the page is already absent while the old base view is still current.
    publish(navigationView_, NavigationPage());
    publish(baseView_, std::move(view));
}

void OrvInterfacePreview::setNetwork(std::unique_ptr<OrvNetworkPreview> network)
{
    network_ = std::move(network);
}
