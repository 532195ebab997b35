#pragma once

#include <QImage>

// A seamless lawn seen from above, size x size pixels (sRGB): a mottled ground of dark greens under
// thousands of short blades in varied greens, lit from one side.
QImage grassTexture(int size);
