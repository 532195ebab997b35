/*
 * Turns a filter's name into a function pointer that the caller invokes itself.
 */
#include "platform/image/CustomFiltersVendor.h"

#include "platform/image/NormalMap.h"

namespace imaging {

ImageFilter CustomFiltersVendor::filterWithName(QStringView name)
{
    if (name == u"NormalMap")
        return &NormalMap::fromImage;
    return nullptr;
}

} // namespace imaging
