#pragma once

#include <QImage>

// The studio backdrop shown before a model: an equirectangular image of a soft grey dome over a floor
// whose one-metre grid converges to a hazy horizon. Its mean is a mid grey, so that as a lighting
// environment at intensity 4 it lights a model evenly and about as brightly as daylight.
QImage studioBackdrop(int width, int height);
