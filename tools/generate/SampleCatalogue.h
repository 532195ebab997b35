#pragma once

#include <QString>

// The asset catalogue of preview mode, so that its paint and furnish pages work without the network:
// each material of the sample material records gets its swatch (the procedural texture its address
// names), each piece of the sample furniture records its model package (an OBJ model with its material
// library, zipped) and its picture (the piece seen from the front), stored under the names the image
// cache gives their addresses. An address the generator has no piece or texture for fails it.

// Writes them into folder; false on any failure.
bool writeSampleCatalogue(const QString &folder, const QString &materialRecords, const QString &furnitureRecords);
