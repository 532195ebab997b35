#pragma once

// Kept for rendering a widget off screen; nothing in the program uses it yet.

#include <QImage>

class QWidget;

namespace kit {

// Renders a widget and its children into a new image without putting it on screen. The image is the
// widget's size in device-independent pixels; a widget that cannot be drawn gives a transparent image
// of that size.
QImage snapshot(QWidget &widget);

} // namespace kit
