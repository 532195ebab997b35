#pragma once

#include "platform/scene/AnimatableValue.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <optional>
#include <variant>

namespace scene {

// An image file on disk, read by whoever draws it.
struct ImageFile {
    QString path;
    bool operator==(const ImageFile &) const = default;
};

// A widget whose rendered look is the contents (grabbed when drawn).
struct WidgetImage {
    QPointer<QWidget> widget;
};

// What a material property shows: nothing, a colour (linear RGBA), a number, an image, an image file
// or a widget.
using Contents = std::variant<std::monostate, glm::vec4, float, QImage, ImageFile, WidgetImage>;

enum class WrapMode { clamp, repeat, mirror, clampToBorder };

// One slot of a material (diffuse, normal, ...) or of a scene (background, lighting environment).
struct MaterialProperty {
    Contents contents;
    AnimatableValue<float> intensity{1}; // animates inside transactions
    glm::mat4 contentsTransform{1.0f};
    WrapMode wrapS = WrapMode::clamp;
    WrapMode wrapT = WrapMode::clamp;

    std::optional<glm::vec4> color() const;
    std::optional<float> number() const;
    std::optional<ImageFile> imageFile() const;
    // An image, image file or widget: what is drawn as a texture.
    bool holdsImage() const;
    bool isEmpty() const { return std::holds_alternative<std::monostate>(contents); }
};

} // namespace scene
