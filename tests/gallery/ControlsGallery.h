#pragma once

#include "ui-kit/ColorScheme.h"

#include <QDir>

// Renders the pages of the kit's controls, containers and video player in a scheme into dir; the
// video page needs ffmpeg on the path.
void renderControlsPages(ColorScheme scheme, const QDir &dir);
