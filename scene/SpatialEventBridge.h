#pragma once

#include "scene/ModelUnit.h"
#include "scene/PelmoxCameraType.h"
#include "scene/PelmoxMeta.h"

#include "records/SkyboxData.h"
#include "records/TourItem.h"

#include "platform/scene/Material.h"
#include "platform/scene/Node.h"

#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QUrl>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>

// One value of the scene hub's command stream (Spatial::EventBridge): a scene command or notice.
// Each case is a payload struct; Case lists the cases in their fixed order, the 33 with a payload
// first. Closures in payloads are called by the module that serves the case.
class SpatialEventBridge {
public:
    enum class Case : std::uint8_t {
        setModelUnits,
        takeSnapshot,
        setBackgroundImage,
        setLightingEnvironmentImage,
        setAmbientIntensity,
        setLightingEnvironmentIntensity,
        setFov,
        addTourItem,
        goToTourItem,
        applyMaterial,
        applyImage,
        selectMaterial,
        addNodeFromURL,
        addNode,
        setCamera,
        addModel,
        addedModel,
        setGroundPlane,
        export_,
        highlightLocation,
        addFurniture,
        setAperture,
        setFocusDistance,
        setWantsDepthOfField,
        setApertureBladeCount,
        setExposureOffset,
        positionSun,
        setDynamicSkyboxAttributes,
        renderVideo,
        setScreenSpaceReflections,
        setClippingElevation,
        renderTourBillboards,
        setSkybox,
        navigationOccurred,
        wireframe,
        pause,
        resume,
        materialDeleted,
        writeScene,
        arOn,
        arOff,
        removedModel,
        beginLoading,
        endLoading,
        removeModel,
        removeFurniture,
        showStatistics,
        enableDynamicSkybox,
        endRecording,
        toggleClippingPlane,
    };
    static constexpr std::size_t caseCount = 50;
    static constexpr std::size_t payloadCaseCount = 33;

    struct SetModelUnits {
        static constexpr Case kind = Case::setModelUnits;
        ModelUnit units = ModelUnit::meters;
    };
    // The snapshot gets a null image when there is no scene view to take it from.
    struct TakeSnapshot {
        static constexpr Case kind = Case::takeSnapshot;
        std::function<void(const QImage &)> snapshot;
    };
    struct SetBackgroundImage {
        static constexpr Case kind = Case::setBackgroundImage;
        QImage image;
    };
    struct SetLightingEnvironmentImage {
        static constexpr Case kind = Case::setLightingEnvironmentImage;
        QImage image;
    };
    struct SetAmbientIntensity {
        static constexpr Case kind = Case::setAmbientIntensity;
        double intensity = 0;
    };
    struct SetLightingEnvironmentIntensity {
        static constexpr Case kind = Case::setLightingEnvironmentIntensity;
        double intensity = 0;
    };
    struct SetFov {
        static constexpr Case kind = Case::setFov;
        double fieldOfView = 0;
    };
    // The completion gets the new stop, or none when there is no scene view to take it from.
    struct AddTourItem {
        static constexpr Case kind = Case::addTourItem;
        QString title;
        std::function<void(const std::optional<TourItem> &)> completion;
    };
    struct GoToTourItem {
        static constexpr Case kind = Case::goToTourItem;
        TourItem item;
    };
    struct ApplyMaterial {
        static constexpr Case kind = Case::applyMaterial;
        QPointF point;
        scene::Material::Ptr material;
    };
    struct ApplyImage {
        static constexpr Case kind = Case::applyImage;
        QPointF point;
        QImage image;
    };
    struct SelectMaterial {
        static constexpr Case kind = Case::selectMaterial;
        QPointF point;
        std::function<void(const scene::Material::Ptr &)> selection;
    };
    struct AddNodeFromURL {
        static constexpr Case kind = Case::addNodeFromURL;
        QUrl url;
    };
    struct AddNode {
        static constexpr Case kind = Case::addNode;
        scene::Node::Ptr node;
    };
    struct SetCamera {
        static constexpr Case kind = Case::setCamera;
        PelmoxCameraType type = PelmoxCameraType::firstPerson;
        std::optional<glm::vec3> location;
        std::optional<glm::vec4> orientation;
    };
    struct AddModel {
        static constexpr Case kind = Case::addModel;
        QUrl url;
        PelmoxMeta meta;
    };
    // Bounds of the model now in the scene.
    struct AddedModel {
        static constexpr Case kind = Case::addedModel;
        glm::vec3 min{0};
        glm::vec3 max{0};
    };
    struct SetGroundPlane {
        static constexpr Case kind = Case::setGroundPlane;
        double offset = 0;
    };
    struct Export {
        static constexpr Case kind = Case::export_;
        QUrl url;
        std::function<void(const std::optional<QUrl> &)> completion;
    };
    struct HighlightLocation {
        static constexpr Case kind = Case::highlightLocation;
        glm::vec3 location{0};
        double duration = 0; // seconds
        bool wall = false;   // the point lies on a wall
    };
    struct AddFurniture {
        static constexpr Case kind = Case::addFurniture;
        QUrl filesURL;
        QPointF dropPoint;
    };
    struct SetAperture {
        static constexpr Case kind = Case::setAperture;
        double aperture = 0;
    };
    struct SetFocusDistance {
        static constexpr Case kind = Case::setFocusDistance;
        double distance = 0;
    };
    struct SetWantsDepthOfField {
        static constexpr Case kind = Case::setWantsDepthOfField;
        bool wanted = false;
    };
    struct SetApertureBladeCount {
        static constexpr Case kind = Case::setApertureBladeCount;
        int count = 0;
    };
    struct SetExposureOffset {
        static constexpr Case kind = Case::setExposureOffset;
        double offset = 0;
    };
    struct PositionSun {
        static constexpr Case kind = Case::positionSun;
        double latitude = 0;  // degrees
        double longitude = 0; // degrees
        QDateTime time;
    };
    // Only the attributes given change.
    struct SetDynamicSkyboxAttributes {
        static constexpr Case kind = Case::setDynamicSkyboxAttributes;
        std::optional<float> turbidity;
        std::optional<float> upperAtmosphereScattering;
    };
    struct RenderVideo {
        static constexpr Case kind = Case::renderVideo;
        QUrl toUrl;
    };
    struct SetScreenSpaceReflections {
        static constexpr Case kind = Case::setScreenSpaceReflections;
        bool enabled = false;
    };
    struct SetClippingElevation {
        static constexpr Case kind = Case::setClippingElevation;
        float elevation = 0;
    };
    struct RenderTourBillboards {
        static constexpr Case kind = Case::renderTourBillboards;
        bool shown = false;
    };
    struct SetSkybox {
        static constexpr Case kind = Case::setSkybox;
        SkyboxData::Micro skybox;
    };
    struct NavigationOccurred {
        static constexpr Case kind = Case::navigationOccurred;
    };
    struct Wireframe {
        static constexpr Case kind = Case::wireframe;
    };
    struct Pause {
        static constexpr Case kind = Case::pause;
    };
    struct Resume {
        static constexpr Case kind = Case::resume;
    };
    struct MaterialDeleted {
        static constexpr Case kind = Case::materialDeleted;
    };
    struct WriteScene {
        static constexpr Case kind = Case::writeScene;
    };
    struct ArOn {
        static constexpr Case kind = Case::arOn;
    };
    struct ArOff {
        static constexpr Case kind = Case::arOff;
    };
    struct RemovedModel {
        static constexpr Case kind = Case::removedModel;
    };
    struct BeginLoading {
        static constexpr Case kind = Case::beginLoading;
    };
    struct EndLoading {
        static constexpr Case kind = Case::endLoading;
    };
    struct RemoveModel {
        static constexpr Case kind = Case::removeModel;
    };
    struct RemoveFurniture {
        static constexpr Case kind = Case::removeFurniture;
    };
    struct ShowStatistics {
        static constexpr Case kind = Case::showStatistics;
    };
    struct EnableDynamicSkybox {
        static constexpr Case kind = Case::enableDynamicSkybox;
    };
    struct EndRecording {
        static constexpr Case kind = Case::endRecording;
    };
    struct ToggleClippingPlane {
        static constexpr Case kind = Case::toggleClippingPlane;
    };

    // The alternatives in Case order.
    using Payload = std::variant<
        SetModelUnits, TakeSnapshot, SetBackgroundImage, SetLightingEnvironmentImage, SetAmbientIntensity,
        SetLightingEnvironmentIntensity, SetFov, AddTourItem, GoToTourItem, ApplyMaterial, ApplyImage, SelectMaterial,
        AddNodeFromURL, AddNode, SetCamera, AddModel, AddedModel, SetGroundPlane, Export, HighlightLocation,
        AddFurniture, SetAperture, SetFocusDistance, SetWantsDepthOfField, SetApertureBladeCount, SetExposureOffset,
        PositionSun, SetDynamicSkyboxAttributes, RenderVideo, SetScreenSpaceReflections, SetClippingElevation,
        RenderTourBillboards, SetSkybox, NavigationOccurred, Wireframe, Pause, Resume, MaterialDeleted, WriteScene,
        ArOn, ArOff, RemovedModel, BeginLoading, EndLoading, RemoveModel, RemoveFurniture, ShowStatistics,
        EnableDynamicSkybox, EndRecording, ToggleClippingPlane>;

    // From a payload struct (or a Payload).
    template <class T>
    requires std::is_constructible_v<Payload, T &&> SpatialEventBridge(T &&payload) : payload_(std::forward<T>(payload))
    {
    }

    Case kind() const { return static_cast<Case>(payload_.index()); }
    const Payload &payload() const { return payload_; }
    // The payload when the value is of that case, else null.
    template <class T>
    const T *as() const
    {
        return std::get_if<T>(&payload_);
    }

    // The case name, with the payload in parentheses when there is one:
    // "setCamera(thirdPerson, location: nil, orientation: nil)".
    QString description() const;

    static std::string_view caseName(Case kind);

private:
    Payload payload_;
};
