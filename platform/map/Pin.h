#pragma once

#include "platform/map/Coordinate.h"

#include <QIcon>
#include <QString>

#include <optional>

namespace geo {

// The button at the trailing end of a pin's callout.
struct CalloutButton {
    QIcon icon;
    QString accessibleName;
};

// A standard pin. A pin with a title shows a callout with its title and subtitle when selected.
struct Pin {
    Coordinate coordinate;
    QString title;
    QString subtitle;
    std::optional<CalloutButton> calloutButton;
};

} // namespace geo
