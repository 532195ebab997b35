#pragma once

#include "platform/asset/HdrImage.h"

#include <QString>

// Writes an image in linear light as a Radiance HDR file (RGBE, run-length encoded scanlines).
bool writeRadiance(const asset::HdrImage &image, const QString &path);
