#pragma once

#include "session/NetworkEngine.h"

#include "foundation/Subject.h"
#include "foundation/coding/Uuid.h"
#include "records/Showcase.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

class ModelCache;
class OrvAuthCore;

// Opens a showcase from its id: pushes its page, whose record hands the tour to the scene and has the
// model package loaded (from the cache when it was unpacked before) and handed to the scene's model module.
// Requests go out through the account client given. Lives on the main thread.
class ShowcaseOpening : public QObject {
    Q_OBJECT
public:
    explicit ShowcaseOpening(OrvAuthCore &account, QObject *parent = nullptr);
    ~ShowcaseOpening() override;

    // Also follows the engine's scene: a model removed from it withdraws the package load on its way.
    void setEngine(NetworkEngine *engine);

    // Pushes the showcase page; its record hands the tour to the scene and loads the model package. Preview
    // mode opens the sample showcase without a request.
    void open(const Uuid &showcaseID);
    // Hands the showcase's tour to the scene and loads its model package. Preview mode asks no server:
    // each scene view shows the sample package itself.
    void startModelLoad(const Showcase::Global &showcase);
    // The address of the showcase's model package, as its loads and their failures name it.
    static QUrl modelURL(const Showcase::Global &showcase);
    // Has the scene's model module show the package at url: from the cache when it was unpacked before,
    // else downloaded and unpacked first. Callable from any thread; a second load of a URL still loading
    // joins it. Every failure, from the download to the model module's reading of the folder, is told,
    // and ends in modelLoadFailed, as does a load that finds no model module to take the folder. Only the
    // latest request is served: a load that ends after another URL was asked for, or after the scene's model
    // was removed, is dropped without a word.
    void loadModel(const QUrl &url);
    // The running package download's fraction in [0, 1], never decreasing; none while no download runs or
    // its length is unknown.
    std::optional<double> progress() const { return progress_; }

Q_SIGNALS:
    // Asks for the full-screen loading indicator on or off.
    void loading(bool on);
    // A step the user started failed: the indicator goes and the user is told why.
    void failed(const QString &message);
    // The load of the package at url ended without a model; what went wrong has been told.
    void modelLoadFailed(const QUrl &url);
    // Before the download's fraction changes.
    void changed();

private:
    void failModelLoad(const QUrl &url, const QString &message);
    // Forgets the package the scene was waiting for: its load ends unseen, and the loading state with it.
    void withdrawModelLoad();
    void setProgress(std::optional<double> progress);
    void handOff(const QUrl &url, const QString &folder, bool unpackedNow);

    OrvAuthCore &account_;
    QPointer<NetworkEngine> engine_;
    std::unique_ptr<ModelCache> modelCache_;
    std::optional<double> progress_;
    // The package the scene waits for; the result of any other load is dropped.
    std::optional<QUrl> requestedModel_;
    Subscription sceneEvents_;
};
