#pragma once

#include <QString>

// The sample loft's floor plan as a one-page PDF (A4 landscape, vector drawing): the ground floor and the
// mezzanine side by side, drawn to one scale from the loft's layout (LoftModel.h), with walls, the window
// wall, the stair, the fitted kitchen and the furniture, room names, overall dimensions, a scale bar and a
// north arrow. Needs a QGuiApplication for its fonts. False when the file cannot be written.
bool writeFloorPlan(const QString &file);
