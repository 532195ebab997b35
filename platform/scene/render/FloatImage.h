#pragma once

#include "platform/asset/HdrImage.h"

#include <QImage>

namespace scene::render {

// An HDR image as a floating-point QImage (RGBX, 32-bit floats), the form in which material and
// scene contents carry linear-light images.
QImage floatImage(const asset::HdrImage &hdr);

} // namespace scene::render
