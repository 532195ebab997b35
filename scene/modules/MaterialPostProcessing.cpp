/*
 * Rewrites materials in two phases. process() first walks the geometry on the calling thread,
 * where applySurface() sets surface values from each material's name, and collects one
 * NormalSource for each material whose normal map may have to be made. The sources are then read
 * and filtered on pool threads, and a continuation on the context's thread assigns the results.
 * Materials are therefore changed only outside the workers, which read nothing but the file path
 * and the authored flag.
 */
#include "scene/modules/MaterialPostProcessing.h"

#include "platform/asset/AssetError.h"
#include "platform/asset/ImageFile.h"
#include "platform/image/NormalMap.h"
#include "platform/runtime/ConsoleLog.h"

#include "resources/samples/GeneratedResources.h"

#include <QFuture>
#include <QObject>
#include <QtConcurrent/QtConcurrentMap>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <set>
#include <string_view>
#include <vector>

namespace {

// Tested in this order; within a list the first keyword found ends the search.
constexpr std::array roughKeywords{"siding",  "fabric", "gypsum", "wall", "concrete",
                                   "ceiling", "fabric", "carpet", "wood", "log"};
constexpr std::array metalKeywords{"metal",    "aluminum", "iron",  "bronze",    "brass",
                                   "titanium", "steel",    "metal", "corrogate", "corrugate"};
constexpr std::array floorKeywords{"tile", "flooring", "floor", "marble", "granite"};
constexpr std::array glassKeywords{"clear", "glass", "ice"};
constexpr std::string_view grassKeyword = "grass";

// A keyword counts anywhere in the name, even inside a longer word: "ice" is found in "device".
// The name must already be lower case.
template <std::size_t N>
bool mentions(std::string_view name, const std::array<const char *, N> &keywords)
{
    return std::any_of(keywords.begin(), keywords.end(),
                       [name](const char *keyword) { return name.find(keyword) != std::string_view::npos; });
}

std::string lowered(std::string text)
{
    // Taking unsigned char matters: std::tolower is undefined for negative values, which bytes
    // above 127 can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    return text;
}

bool isGreyscale(const QImage &image)
{
    if (image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16)
        return true;
    // The conversion gives each pixel the QRgb layout that the scan line cast below relies on. One
    // coloured pixel settles the answer; an image without pixels counts as grey.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (qRed(row[x]) != qGreen(row[x]) || qGreen(row[x]) != qBlue(row[x]))
                return false;
    }
    return true;
}

} // namespace

// Where a material's normal map can come from: its authored bump (kept unless it is a grey height
// map) or, without one, its diffuse texture.
struct MaterialPostProcessing::NormalSource {
    scene::Material::Ptr material;
    QString file;
    bool authored = false;

    // The normal map to put in; null when there is none to make or the file does not decode.
    QImage make() const
    {
        try {
            const QImage image = asset::ImageFile::read(file.toStdString());
            // A coloured bump is taken as a finished normal map, and the null result makes
            // process() leave it in place.
            if (authored && !isGreyscale(image))
                return {};
            return imaging::NormalMap::fromImage(image);
        } catch (const asset::AssetError &error) {
            // Handled per texture, because an exception kept in the future would be thrown again
            // by results() and stop the other maps from being assigned.
            consoleLine(QStringLiteral("No normal map for %1: %2").arg(file, QString::fromUtf8(error.what())));
            return {};
        }
    }
};

MaterialPostProcessing::GrassFiles MaterialPostProcessing::GrassFiles::bundled()
{
    const QString stem = QStringLiteral("151_green grass texture-seamless_hr_");
    return {generatedResource(stem + QStringLiteral("DIFFUSE.png")),
            generatedResource(stem + QStringLiteral("normal.png"))};
}

MaterialPostProcessing::MaterialPostProcessing(GrassFiles grass) : grassFiles_(std::move(grass)) {}

const QImage &MaterialPostProcessing::grassImage(bool normal)
{
    // A failed read is caught inside the call, so the flag is still set: that image stays null and
    // is not read again by this object.
    std::call_once(grassLoaded_, [this] {
        for (auto [file, image] :
             {std::pair{&grassFiles_.diffuse, &grassDiffuse_}, {&grassFiles_.normal, &grassNormal_}}) {
            try {
                *image = asset::ImageFile::read(file->toStdString());
            } catch (const asset::AssetError &error) {
                consoleLine(QStringLiteral("Missing grass image %1: %2").arg(*file, QString::fromUtf8(error.what())));
            }
        }
    });
    return normal ? grassNormal_ : grassDiffuse_;
}

void MaterialPostProcessing::applySurface(scene::Material &material)
{
    material.lightingModel = scene::LightingModel::physicallyBased;
    const std::string name = lowered(material.name);
    // The groups are not exclusive, and later ones overwrite earlier values. "steel floor" gets
    // roughness 0.5 and metalness 0.8, then roughness 0.2, and ends with 0.2 and 0.8.
    if (mentions(name, roughKeywords))
        material.roughness.contents = 1.0f;
    if (mentions(name, metalKeywords)) {
        material.roughness.contents = 0.5f;
        material.metalness.contents = 0.8f;
    }
    if (mentions(name, floorKeywords))
        material.roughness.contents = 0.2f;
    if (mentions(name, glassKeywords)) {
        material.roughness.contents = 0.1f;
        material.fresnelExponent = 1.5f;
        // Without depth writes, glass does not hide what is drawn behind it afterwards.
        material.writesToDepthBuffer = false;
        material.shininess = 0.9f;
        material.transparent.contents = glm::vec4(1.5f, 1.5f, 1.5f, 0.05f);
        material.diffuse.contents = glm::vec4(0, 0, 0, 1);
        material.specular.contents = glm::vec4(1, 1, 1, 1);
    }
    if (name.find(grassKeyword) != std::string::npos) {
        material.diffuse.contents = grassImage(false);
        material.normal.contents = grassImage(true);
        const glm::vec3 repeat(grassRepeat);
        // The scale is multiplied onto the existing transform, so it adds up with each call: a
        // second pass would repeat the texture 100 × 100 = 10,000 times. process() therefore
        // visits a shared material once.
        material.diffuse.contentsTransform = glm::scale(material.diffuse.contentsTransform, repeat);
        material.normal.contentsTransform = glm::scale(material.normal.contentsTransform, repeat);
    }
}

void MaterialPostProcessing::process(const scene::Node::Ptr &node, QObject *context, std::function<void()> done)
{
    consoleLine(QStringLiteral("Post Processing Materials"));
    // A node without geometry is left alone with everything below it; otherwise the node and each
    // node below it are visited once.
    std::vector<scene::Node::Ptr> nodes;
    // Without geometry the list stays empty, yet the code below still runs, so that done is
    // called.
    if (node->geometry()) {
        nodes = node->descendants();
        nodes.insert(nodes.begin(), node);
    }

    std::set<const scene::Material *> seen;
    std::vector<NormalSource> sources;
    for (const scene::Node::Ptr &visited : nodes) {
        if (!visited->geometry())
            continue;
        for (const scene::Material::Ptr &material : visited->geometry()->materials) {
            if (!material || !seen.insert(material.get()).second)
                continue;
            // Must come before the sources are chosen, since it can replace the diffuse and normal
            // contents examined next.
            applySurface(*material);
            if (const auto bump = material->normal.imageFile())
                sources.push_back({material, bump->path, true});
            else if (const auto diffuse = material->diffuse.imageFile(); diffuse && material->normal.isEmpty())
                sources.push_back({material, diffuse->path, false});
        }
    }

    // Each texture on a worker of its own; the maps go in on context's thread in material order.
    const auto shared = std::make_shared<const std::vector<NormalSource>>(std::move(sources));
    QtConcurrent::mapped(*shared, [](const NormalSource &source) {
        return source.make();
    }).then(context, [shared, done = std::move(done)](const QFuture<QImage> &made) {
        // Results keep the order of the sources, and a null map still takes its place, so index i
        // names the same material in both lists.
        const QList<QImage> maps = made.results();
        for (qsizetype i = 0; i < maps.size(); ++i)
            if (!maps[i].isNull())
                (*shared)[std::size_t(i)].material->normal.contents = maps[i];
        if (done)
            done();
    });
}
