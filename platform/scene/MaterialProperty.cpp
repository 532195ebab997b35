/*
 * Reads a property's contents as one wanted kind, giving an empty optional when it holds another;
 * nothing is converted, so a property with a number has no colour.
 */
#include "platform/scene/MaterialProperty.h"

namespace scene {

namespace {

template <typename T>
std::optional<T> alternative(const Contents &contents)
{
    if (const T *value = std::get_if<T>(&contents))
        return *value;
    return std::nullopt;
}

} // namespace

std::optional<glm::vec4> MaterialProperty::color() const
{
    return alternative<glm::vec4>(contents);
}

std::optional<float> MaterialProperty::number() const
{
    return alternative<float>(contents);
}

std::optional<ImageFile> MaterialProperty::imageFile() const
{
    return alternative<ImageFile>(contents);
}

bool MaterialProperty::holdsImage() const
{
    // A file or widget counts by its kind alone, even if the path or pointer leads to nothing.
    return std::holds_alternative<QImage>(contents) || std::holds_alternative<ImageFile>(contents)
           || std::holds_alternative<WidgetImage>(contents);
}

} // namespace scene
