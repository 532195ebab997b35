#include "scene/modules/AssetModule.h"

#include "scene/modules/FailureNotice.h"
#include "scene/modules/ModelReading.h"
#include "scene/modules/PackageMeta.h"

#include "scene/ModelUnit.h"
#include "scene/ServedEventCases.h"
#include "scene/Spatial.h"
#include "scene/SpatialEventSubscriptions.h"

#include "platform/archive/ZipExtractor.h"
#include "platform/runtime/ConsoleLog.h"
#include "platform/runtime/FileName.h"
#include "platform/scene/Action.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/SceneView.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QStandardPaths>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

namespace {

using E = SpatialEventBridge;

QString upperUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// One import as it passes from the pool to the main thread: the piece read from its package, or why
// there is none.
struct AssetModule::Unpacked {
    QString package;
    QString folder;
    QString objFile;
    QPointF dropPoint;
    ModelUnit units = ModelUnit::meters;
    scene::Node::Ptr node;
    QString error;

    static Unpacked make(QString package, QString folder, QPointF dropPoint)
    {
        Unpacked out;
        out.package = std::move(package);
        out.folder = std::move(folder);
        out.dropPoint = dropPoint;
        if (const auto failure = archive::ZipExtractor().extract(out.package, out.folder)) {
            consoleLine(QStringLiteral("Model decompression failed with error: ") + failure->message);
            return out.failed(failure->message);
        }
        const QStringList objs =
            QDir(out.folder).entryList({QStringLiteral("*.obj")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
        if (objs.isEmpty())
            return out.failed(QStringLiteral("The package holds no OBJ file at its top level."));
        out.objFile = QDir(out.folder).filePath(objs.first());
        out.units = readPackageMeta(out.folder).units;
        ModelReading reading = ModelReading::read(out.objFile);
        if (!reading.node)
            return out.failed(std::move(reading.error));
        out.node = std::move(reading.node);
        out.node->geometry()->buildHitTestTreeInBackground(); // no frame waits for it
        return out;
    }

    Unpacked failed(QString reason)
    {
        error = std::move(reason);
        return std::move(*this);
    }
};

AssetModule::AssetModule(QString cacheFolder, MaterialPostProcessing::GrassFiles grass)
    : cacheFolder_(std::move(cacheFolder)), postProcessing_(std::move(grass))
{
}

AssetModule::~AssetModule() = default;

QString AssetModule::defaultCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

void AssetModule::setup(scene::render::SceneView *view, Spatial &spatial)
{
    view_ = view;
    spatial_ = &spatial;
    cancellable_.clear();
    cancellable_.insert(spatial_events::sink(spatial.event(), served_cases::asset,
                                             [this](const SpatialEventBridge &value) { handle(value); }));
}

void AssetModule::teardown()
{
    cancellable_.clear();
}

void AssetModule::handle(const SpatialEventBridge &value)
{
    if (const auto *furniture = value.as<E::AddFurniture>())
        importFurniture(furniture->filesURL.toLocalFile(), furniture->dropPoint);
}

void AssetModule::importFurniture(const QString &packageFile, const QPointF &dropPoint)
{
    // A folder of its own for every import, so a second drop of the same file keeps the first's textures.
    const QString prefix = QStringLiteral("mount_"), suffix = u'-' + upperUuid();
    const QString name = fittedFileName(QFileInfo(packageFile).fileName(), prefix.size() + suffix.size());
    const QString folder = QDir(cacheFolder_).filePath(prefix + name + suffix);
    consoleLine(QStringLiteral("File copy destination url: ") + QUrl::fromLocalFile(folder).toString());
    send(E::BeginLoading{});
    commands_.run([this, packageFile, folder, dropPoint] {
        auto *watcher = new QFutureWatcher<Unpacked>(&context_);
        QObject::connect(watcher, &QFutureWatcherBase::finished, &context_, [this, watcher] {
            watcher->deleteLater();
            place(watcher->result());
        });
        watcher->setFuture(QtConcurrent::run(&Unpacked::make, packageFile, folder, dropPoint));
    });
}

void AssetModule::place(Unpacked unpacked)
{
    if (!unpacked.error.isEmpty())
        return fail(unpacked, unpacked.error);
    if (!view_ || !view_->scene())
        return fail(unpacked, QStringLiteral("There is no scene view to place it in."));
    const std::vector<scene::HitTestResult> hits = view_->hitTest(
        QPointF(unpacked.dropPoint.x(), view_->height() - unpacked.dropPoint.y()));
    if (hits.empty()) {
        consoleLine(QStringLiteral("No hit test result"));
        return fail(unpacked, QStringLiteral("There is no surface under the drop point."));
    }

    const scene::Node::Ptr piece = unpacked.node;
    const float scale = float(scaleFactor(unpacked.units));
    piece->setScale(scale);
    auto container = scene::Node::make(unpacked.objFile.toStdString() + "-" + upperUuid().toStdString());
    container->setAttribute(nodeTypeKey, furnitureType);
    container->addChild(piece);
    // Its own height in meters below the hit point, from where it rises into place.
    const scene::BoundingBox box = piece->boundingBox();
    const float height = (box.max.y - box.min.y) * scale;
    container->setPosition(hits.front().worldCoordinates - glm::vec3(0, height, 0));
    container->setOpacity(0);
    view_->scene()->rootNode()->addChild(container);

    auto rise = scene::Action::moveBy({0, height, 0}, riseDuration);
    rise->setTimingMode(scene::TimingMode::easeOut);
    auto entrance = scene::Action::group({rise, scene::Action::fadeOpacityTo(1, riseDuration)});
    entrance->setTimingMode(scene::TimingMode::easeOut);
    container->runAction(entrance);

    postProcessing_.process(piece, &context_);
    send(E::EndLoading{});
}

void AssetModule::fail(const Unpacked &unpacked, const QString &reason)
{
    consoleLine(QStringLiteral("Could not import the furniture %1: %2").arg(unpacked.package, reason));
    // The folder is this import's own; the extractor leaves nothing when it fails.
    if (!unpacked.folder.isEmpty() && QFileInfo(unpacked.folder).isDir() && !QFileInfo(unpacked.folder).isSymLink())
        QDir(unpacked.folder).removeRecursively();
    send(E::EndLoading{});
    notifyFailure(spatial_, QStringLiteral("Furniture Error"), unpacked.package, reason);
}

void AssetModule::send(const SpatialEventBridge &value)
{
    if (spatial_)
        spatial_->event().send(value);
}
