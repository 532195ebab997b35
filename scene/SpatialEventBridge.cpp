#include "scene/SpatialEventBridge.h"

#include "foundation/coding/JsonCoding.h"

#include <QLocale>
#include <QStringList>

#include <array>
#include <utility>

using E = SpatialEventBridge;

namespace {

constexpr std::array<std::string_view, E::caseCount> caseNames{"setModelUnits",
                                                               "takeSnapshot",
                                                               "setBackgroundImage",
                                                               "setLightingEnvironmentImage",
                                                               "setAmbientIntensity",
                                                               "setLightingEnvironmentIntensity",
                                                               "setFov",
                                                               "addTourItem",
                                                               "goToTourItem",
                                                               "applyMaterial",
                                                               "applyImage",
                                                               "selectMaterial",
                                                               "addNodeFromURL",
                                                               "addNode",
                                                               "setCamera",
                                                               "addModel",
                                                               "addedModel",
                                                               "setGroundPlane",
                                                               "export",
                                                               "highlightLocation",
                                                               "addFurniture",
                                                               "setAperture",
                                                               "setFocusDistance",
                                                               "setWantsDepthOfField",
                                                               "setApertureBladeCount",
                                                               "setExposureOffset",
                                                               "positionSun",
                                                               "setDynamicSkyboxAttributes",
                                                               "renderVideo",
                                                               "setScreenSpaceReflections",
                                                               "setClippingElevation",
                                                               "renderTourBillboards",
                                                               "setSkybox",
                                                               "navigationOccurred",
                                                               "wireframe",
                                                               "pause",
                                                               "resume",
                                                               "materialDeleted",
                                                               "writeScene",
                                                               "arOn",
                                                               "arOff",
                                                               "removedModel",
                                                               "beginLoading",
                                                               "endLoading",
                                                               "removeModel",
                                                               "removeFurniture",
                                                               "showStatistics",
                                                               "enableDynamicSkybox",
                                                               "endRecording",
                                                               "toggleClippingPlane"};

// Every alternative sits at the index of its case, the payload cases first.
template <std::size_t... I>
constexpr bool casesInOrder(std::index_sequence<I...>)
{
    return ((std::variant_alternative_t<I, E::Payload>::kind == static_cast<E::Case>(I)) && ...)
           && ((std::is_empty_v<std::variant_alternative_t<I, E::Payload>> == (I >= E::payloadCaseCount)) && ...);
}
static_assert(std::variant_size_v<E::Payload> == E::caseCount);
static_assert(casesInOrder(std::make_index_sequence<E::caseCount>{}));

QString text(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
QString text(float value)
{
    return text(json_coding::shortestDouble(value));
}
QString text(int value)
{
    return QString::number(value);
}
QString text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
QString text(const QString &value)
{
    return QLatin1Char('"') + value + QLatin1Char('"');
}
QString text(const std::string &value)
{
    return text(QString::fromStdString(value));
}
// Queries and user info never go into a log line.
QString text(const QUrl &url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
}
QString text(const QPointF &point)
{
    return QStringLiteral("(%1, %2)").arg(text(point.x()), text(point.y()));
}
QString text(const QImage &image)
{
    return QStringLiteral("image %1x%2").arg(image.width()).arg(image.height());
}
QString text(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate);
}
QString text(const glm::vec3 &v)
{
    return QStringLiteral("(%1, %2, %3)").arg(text(v.x), text(v.y), text(v.z));
}
QString text(const glm::vec4 &v)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(text(v.x), text(v.y), text(v.z), text(v.w));
}
QString text(ModelUnit unit)
{
    return QString::fromLatin1(json_coding::caseName(unit));
}
QString text(std::string_view name)
{
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}
QString text(PelmoxCameraType type)
{
    return text(caseName(type));
}
QString text(const PelmoxVector3 &v)
{
    return QStringLiteral("(%1, %2, %3)").arg(text(v.x), text(v.y), text(v.z));
}
QString text(const PelmoxMeta &meta)
{
    return QStringLiteral("units: %1, originOffset: %2").arg(text(meta.units), text(meta.originOffset));
}
QString text(const TourItem &item)
{
    return text(item.title);
}
QString text(const SkyboxData::Micro &skybox)
{
    return text(skybox.title);
}
QString text(const scene::Material::Ptr &material)
{
    return material ? text(material->name) : QStringLiteral("nil");
}
QString text(const scene::Node::Ptr &node)
{
    return node ? text(node->name()) : QStringLiteral("nil");
}
template <class... A>
QString text(const std::function<void(A...)> &)
{
    return QStringLiteral("(closure)");
}
template <class T>
QString text(const std::optional<T> &value)
{
    return value ? text(*value) : QStringLiteral("nil");
}

template <class T>
QString labelled(const char *label, const T &value)
{
    return QLatin1String(label) + QStringLiteral(": ") + text(value);
}

QString joined(std::initializer_list<QString> parts)
{
    return QStringList(parts).join(QStringLiteral(", "));
}

QString payloadText(const E::SetModelUnits &p)
{
    return text(p.units);
}
QString payloadText(const E::TakeSnapshot &p)
{
    return labelled("snapshot", p.snapshot);
}
QString payloadText(const E::SetBackgroundImage &p)
{
    return text(p.image);
}
QString payloadText(const E::SetLightingEnvironmentImage &p)
{
    return text(p.image);
}
QString payloadText(const E::SetAmbientIntensity &p)
{
    return text(p.intensity);
}
QString payloadText(const E::SetLightingEnvironmentIntensity &p)
{
    return text(p.intensity);
}
QString payloadText(const E::SetFov &p)
{
    return text(p.fieldOfView);
}
QString payloadText(const E::AddTourItem &p)
{
    return joined({text(p.title), labelled("completion", p.completion)});
}
QString payloadText(const E::GoToTourItem &p)
{
    return text(p.item);
}
QString payloadText(const E::ApplyMaterial &p)
{
    return joined({labelled("point", p.point), labelled("material", p.material)});
}
QString payloadText(const E::ApplyImage &p)
{
    return joined({labelled("point", p.point), labelled("image", p.image)});
}
QString payloadText(const E::SelectMaterial &p)
{
    return joined({labelled("point", p.point), labelled("selection", p.selection)});
}
QString payloadText(const E::AddNodeFromURL &p)
{
    return text(p.url);
}
QString payloadText(const E::AddNode &p)
{
    return text(p.node);
}
QString payloadText(const E::SetCamera &p)
{
    return joined({text(p.type), labelled("location", p.location), labelled("orientation", p.orientation)});
}
QString payloadText(const E::AddModel &p)
{
    return joined({text(p.url), QStringLiteral("meta: (%1)").arg(text(p.meta))});
}
QString payloadText(const E::AddedModel &p)
{
    return joined({labelled("min", p.min), labelled("max", p.max)});
}
QString payloadText(const E::SetGroundPlane &p)
{
    return text(p.offset);
}
QString payloadText(const E::Export &p)
{
    return joined({text(p.url), labelled("completion", p.completion)});
}
QString payloadText(const E::HighlightLocation &p)
{
    return joined({text(p.location), labelled("duration", p.duration), labelled("wall", p.wall)});
}
QString payloadText(const E::AddFurniture &p)
{
    return joined({labelled("filesURL", p.filesURL), labelled("dropPoint", p.dropPoint)});
}
QString payloadText(const E::SetAperture &p)
{
    return text(p.aperture);
}
QString payloadText(const E::SetFocusDistance &p)
{
    return text(p.distance);
}
QString payloadText(const E::SetWantsDepthOfField &p)
{
    return text(p.wanted);
}
QString payloadText(const E::SetApertureBladeCount &p)
{
    return text(p.count);
}
QString payloadText(const E::SetExposureOffset &p)
{
    return text(p.offset);
}
QString payloadText(const E::PositionSun &p)
{
    return joined({labelled("latitude", p.latitude), labelled("longitude", p.longitude), labelled("time", p.time)});
}
QString payloadText(const E::SetDynamicSkyboxAttributes &p)
{
    return joined(
        {labelled("turbidity", p.turbidity), labelled("upperAtmosphereScattering", p.upperAtmosphereScattering)});
}
QString payloadText(const E::RenderVideo &p)
{
    return labelled("toUrl", p.toUrl);
}
QString payloadText(const E::SetScreenSpaceReflections &p)
{
    return labelled("enabled", p.enabled);
}
QString payloadText(const E::SetClippingElevation &p)
{
    return text(p.elevation);
}
QString payloadText(const E::RenderTourBillboards &p)
{
    return text(p.shown);
}
QString payloadText(const E::SetSkybox &p)
{
    return text(p.skybox);
}

} // namespace

std::string_view SpatialEventBridge::caseName(Case kind)
{
    return caseNames[static_cast<std::size_t>(kind)];
}

QString SpatialEventBridge::description() const
{
    QString result = text(caseName(kind()));
    std::visit(
        [&result](const auto &payload) {
            if constexpr (!std::is_empty_v<std::remove_cvref_t<decltype(payload)>>)
                result += QLatin1Char('(') + payloadText(payload) + QLatin1Char(')');
        },
        payload_);
    return result;
}
