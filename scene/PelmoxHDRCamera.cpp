/*
 * Fills in the look of a camera lens once, at construction, by overwriting the fields it inherits.
 */
#include "scene/PelmoxHDRCamera.h"

#include "platform/runtime/ConsoleLog.h"

PelmoxHDRCamera::PelmoxHDRCamera()
{
    consoleLine(QStringLiteral("Init PelmoxHDRCamera"));
    wantsHDR = true;
    wantsExposureAdaptation = true;
    maximumExposure = 10;
    minimumExposure = -10;
    exposureOffset = 0.3;
    exposureAdaptationBrighteningSpeedFactor = 6;
    exposureAdaptationDarkeningSpeedFactor = 6;
    screenSpaceAmbientOcclusionIntensity = 1;
    screenSpaceAmbientOcclusionRadius = 1;
    screenSpaceAmbientOcclusionBias = 0.09;
    screenSpaceAmbientOcclusionDepthThreshold = 0.1;
    screenSpaceAmbientOcclusionNormalThreshold = 0.3;
    bloomIntensity = 1;
    bloomThreshold = 2;
    bloomBlurRadius = 16;
    // A starting angle of 75 lies inside the open range of 20 to 120 that setFieldOfViewAnimated
    // accepts on perspective rigs.
    fieldOfView = scene::AnimatableValue<double>(75);
    zNear = 0;
    zFar = 1000;
    saturation = 0.9;
}
