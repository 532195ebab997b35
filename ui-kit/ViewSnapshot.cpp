/*
 * Grabs the widget, and falls back to an effects layer of its size and scale when the grab is
 * null.
 */
#include "ui-kit/ViewSnapshot.h"

#include "ui-kit/ImageEffects.h"

#include <QPixmap>
#include <QWidget>

namespace kit {

QImage snapshot(QWidget &widget)
{
    const QPixmap pixmap = widget.grab();
    if (pixmap.isNull())
        return effects::layer(QSizeF(widget.size()), widget.devicePixelRatioF());
    return pixmap.toImage();
}

} // namespace kit
