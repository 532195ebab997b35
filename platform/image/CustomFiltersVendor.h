#pragma once

// Kept for looking image filters up by name; nothing in the program uses it yet.

#include <QImage>
#include <QStringView>

namespace imaging {

// An image filter: a new image made from the given one.
using ImageFilter = QImage (*)(const QImage &);

// Hands out the program's own image filters by name.
class CustomFiltersVendor {
public:
    // NormalMap::fromImage for "NormalMap" (exact letter case); null for any other name.
    static ImageFilter filterWithName(QStringView name);
};

} // namespace imaging
