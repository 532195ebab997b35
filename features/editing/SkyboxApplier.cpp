/*
 * Loads the one or two pictures of a skybox and shows them in the scene together. apply marks the
 * skybox as running, picture fetches and decodes one address, finish updates the environment
 * module and sends the events, and end removes the mark and reports the outcome. After the mark is
 * set, every outcome has to reach end, or the same skybox would be refused from then on.
 */
#include "features/editing/SkyboxApplier.h"

#include "features/editing/EditingStyle.h"

#include "session/DownloadRegistry.h"
#include "scene/Spatial.h"
#include "scene/modules/EnvironmentModule.h"

#include "platform/http/WebUrl.h"

#include <QFutureWatcher>
#include <QImage>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

namespace {

using E = SpatialEventBridge;


// Runs on a pool thread, so it touches nothing but its argument. The transform applies the
// orientation stored in the file; a failed read gives a null image.
QImage decoded(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace

SkyboxApplier::SkyboxApplier(Spatial &spatial, DownloadRegistry &registry)
    : QObject(&spatial), spatial_(spatial), registry_(registry)
{
    setObjectName(QStringLiteral("SkyboxApplier"));
}

// One applier per Spatial, found by its object name, so all callers share the set of running
// skyboxes. The registry argument counts only for the call that creates it.
SkyboxApplier &SkyboxApplier::of(Spatial &spatial, DownloadRegistry &registry)
{
    if (auto *existing = spatial.findChild<SkyboxApplier *>(QStringLiteral("SkyboxApplier"),
                                                            Qt::FindDirectChildrenOnly))
        return *existing;
    return *new SkyboxApplier(spatial, registry);
}

bool SkyboxApplier::isApplicable(const SkyboxData::Micro &skybox)
{
    const QUrl background = recordAddress(skybox.backgroundImageURL),
               lighting = recordAddress(skybox.lightingEnvironmentImageURL);
    return background.isValid() && lighting.isValid() && http::isWebURL(background) && http::isWebURL(lighting);
}

QString SkyboxApplier::key(const SkyboxData::Micro &skybox)
{
    // The line break keeps the two addresses apart: "ab" with "c" and "a" with "bc" would
    // otherwise give the same key.
    return QString::fromStdString(skybox.backgroundImageURL + '\n' + skybox.lightingEnvironmentImageURL);
}

bool SkyboxApplier::isApplying(const SkyboxData::Micro &skybox) const
{
    return applying_.contains(key(skybox));
}

// True means only that the work has started; the outcome comes through the applied or failed
// signal.
bool SkyboxApplier::apply(const SkyboxData::Micro &skybox)
{
    if (!isApplicable(skybox) || isApplying(skybox))
        return false;
    applying_.insert(key(skybox));
    // The skybox is captured by copy, as the caller's reference may be gone when the picture
    // arrives.
    picture(QString::fromStdString(skybox.backgroundImageURL), [this, skybox](QImage background) {
        if (background.isNull())
            return end(skybox, false);
        // One address for both needs no second fetch; the null lighting image tells finish so.
        if (skybox.backgroundImageURL == skybox.lightingEnvironmentImageURL)
            return finish(skybox, background, {});
        // A separate lighting picture: the background shows only once both are at hand.
        picture(QString::fromStdString(skybox.lightingEnvironmentImageURL),
                [this, skybox, background](QImage lighting) {
                    if (lighting.isNull())
                        return end(skybox, false);
                    finish(skybox, background, lighting);
                });
    });
    return true;
}

void SkyboxApplier::picture(const QString &address, std::function<void(QImage)> next)
{
    const QUrl url = recordAddress(address.toStdString());
    registry_.fetch(
        url,
        [this, url, next = std::move(next)](std::optional<QString> path) {
            // A failed download and an unreadable file both reach the caller as a null image.
            if (!path)
                return next({});
            auto *watcher = new QFutureWatcher<QImage>(this);
            // Connected before setFuture, so a decode that ends at once is not missed. The slot
            // runs on the applier's thread, not the pool's.
            connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, url, next] {
                const QImage image = watcher->result();
                watcher->deleteLater();
                if (image.isNull())
                    registry_.discard(url); // a later tap fetches it again
                next(image);
            });
            watcher->setFuture(QtConcurrent::run(decoded, *path));
        },
        this);
}

void SkyboxApplier::finish(const SkyboxData::Micro &skybox, const QImage &background, const QImage &lighting)
{
    const double intensity = skybox.lightingEnvironmentIntensity;
    // The addresses of what is shown: a tour stop captured now stores them.
    if (auto *environment = spatial_.moduleAs<EnvironmentModule>(Spatial::Slot::environment)) {
        environment->setActiveSkyboxBackgroundImageURL(QString::fromStdString(skybox.backgroundImageURL));
        environment->setActiveSkyboxLightingEnvironmentImageURL(
            QString::fromStdString(skybox.lightingEnvironmentImageURL));
        environment->setLightingEnvironmentIntensity(intensity);
    }
    // With one picture for both, the background is the only event sent; the intensities go to the
    // scene only along with a separate lighting picture.
    if (lighting.isNull()) {
        spatial_.event().send(E::SetBackgroundImage{background});
        return end(skybox, true);
    }
    spatial_.event().send(E::SetBackgroundImage{background});
    spatial_.event().send(E::SetLightingEnvironmentImage{lighting});
    spatial_.event().send(E::SetLightingEnvironmentIntensity{intensity});
    const float sunIntensity = skybox.sunIntensity;
    spatial_.modifyGraph([sunIntensity](const SceneGraph &graph) {
        // Reads the sun, changes its intensity and writes it back, which keeps its other
        // properties. A graph without a sun stays as it is.
        if (std::optional<SunProperties> sun = graph.sunProperties()) {
            sun->intensity = sunIntensity;
            graph.setSunProperties(*sun);
        }
    });
    end(skybox, true);
}

void SkyboxApplier::end(const SkyboxData::Micro &skybox, bool applied)
{
    // Removed before the signal, so a slot can apply the same skybox again straight away.
    applying_.remove(key(skybox));
    if (applied)
        Q_EMIT this->applied(skybox);
    else
        Q_EMIT failed(skybox);
}

#include "moc_SkyboxApplier.cpp"
