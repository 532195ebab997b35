#pragma once

#include "scene/SpatialEventBridge.h"

#include <optional>

class QMimeData;
class QPointF;

// What a drop on the scene sends: image data or a local image file paints the surface under the
// drop point (one applyImage), any other local file is placed as furniture (one addFurniture).
// Remote URLs, folders and drops without a file or an image send nothing.
namespace scene_drop {

// Whether the data is a kind a drop would send a command for; checked at drag-enter.
bool accepts(const QMimeData &data);
// The one command the drop sends; point is in the view's top-left coordinates.
std::optional<SpatialEventBridge> command(const QMimeData &data, const QPointF &point);

} // namespace scene_drop
