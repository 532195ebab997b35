#pragma once

#include "scene/EventCaseSet.h"
#include "scene/SpatialEventSubscriptions.h"

#include <chrono>

// The cases of the scene command stream each subscriber serves, and the two throttled
// subscriptions. The modules subscribe in the hub's fixed order: model, environment,
// camera, context, materials, asset, media, tour; the tour drawer while it is on screen.
namespace served_cases {

using Case = SpatialEventBridge::Case;

inline constexpr EventCaseSet model{Case::addModel, Case::addedModel, Case::export_, Case::removeModel};
// Only the last units command of a burst rescales the model: each rescale is animated.
inline constexpr spatial_events::Throttling modelThrottled{
    {Case::setModelUnits}, std::chrono::milliseconds(200), ThrottleEdge::trailing};

inline constexpr EventCaseSet environment{Case::setBackgroundImage,
                                          Case::setLightingEnvironmentImage,
                                          Case::setAmbientIntensity,
                                          Case::setLightingEnvironmentIntensity,
                                          Case::addedModel,
                                          Case::positionSun,
                                          Case::setScreenSpaceReflections,
                                          Case::setSkybox,
                                          Case::removedModel,
                                          Case::removeModel};
inline constexpr spatial_events::Throttling environmentThrottled{
    {Case::setDynamicSkyboxAttributes, Case::enableDynamicSkybox},
    std::chrono::milliseconds(500),
    ThrottleEdge::leading};

inline constexpr EventCaseSet camera{Case::setFov,
                                     Case::setCamera,
                                     Case::addedModel,
                                     Case::highlightLocation,
                                     Case::setAperture,
                                     Case::setFocusDistance,
                                     Case::setWantsDepthOfField,
                                     Case::setApertureBladeCount,
                                     Case::setExposureOffset,
                                     Case::navigationOccurred,
                                     Case::removedModel};

inline constexpr EventCaseSet context{
    Case::addModel,     Case::addedModel, Case::setGroundPlane, Case::setClippingElevation,
    Case::beginLoading, Case::endLoading, Case::showStatistics, Case::toggleClippingPlane};

inline constexpr EventCaseSet materials{Case::applyMaterial, Case::applyImage, Case::selectMaterial};
inline constexpr EventCaseSet asset{Case::addFurniture};
inline constexpr EventCaseSet media{Case::renderVideo, Case::endRecording};
inline constexpr EventCaseSet tour{Case::takeSnapshot, Case::addTourItem, Case::goToTourItem, Case::highlightLocation,
                                   Case::renderTourBillboards};
inline constexpr EventCaseSet tourDrawer{Case::highlightLocation};

} // namespace served_cases
