#pragma once

#include "session/EngineViewModes.h"
#include "session/HomeFeed.h"
#include "session/NetworkEngine.h"
#include "session/OrvAuthConfiguration.h"
#include "session/Session.h"
#include "session/ShowcaseOpening.h"
#include "session/UserLocation.h"

#include "service/account/OrvAuthClient.h"
#include "service/media/OrvMediaCore.h"
#include "service/ServiceOrigin.h"
#include "platform/diagnostics/DiagnosticsSource.h"
#include "records/AuthDeviceGlobal.h"
#include "records/BusinessMicro.h"
#include "records/Curation.h"
#include "records/SearchResult.h"
#include "records/Showcase.h"
#include "records/User.h"
#include "scene/SpatialNetwork.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Compressor;
class SettingsStore;
class Uploader;

// The application's REST client and session: the service configuration of the request routine, the
// signed-in user (through the account service it derives from), the greet flow, the home feed, tab
// switches, the user's location and the upload batches. Lives on the main thread.
class Network : public OrvAuthClient<OrvAuthConfiguration, AuthDeviceGlobal>,
                public SpatialNetwork,
                public OrvMediaCore {
    Q_OBJECT
public:
    static constexpr const char *tokenAccount = "com.pelmox.pelmox.authToken";

    // Makes the position source behind the user's location; null when the system has none.
    using PositionSourceFactory = UserLocation::SourceFactory;

    explicit Network(QObject *parent = nullptr);
    // The service origin comes from the environment or these settings, diagnostics from source, the
    // token from secrets (the platform's secret service when null). Registers this installation with
    // the service once (not in preview mode, nor where the device records name no value for the platform).
    Network(SettingsStore &settings, std::unique_ptr<DiagnosticsSource> diagnostics,
            keychain::SecretStore *secrets = nullptr, QObject *parent = nullptr);
    ~Network() override;

    // OrvCore
    QString baseURL() const override;
    QString keychainServer() const override;
    QString authTokenAccount() const override { return QString::fromLatin1(tokenAccount); }
    QNetworkAccessManager &urlSession() override;
    // Shows "Networking Error" for failures reported at the production level.
    void handleNetworkError(const std::optional<QString> &message, OrvDebugLevel level) override;
    // Signs the user out (only drops the stored token while nobody is signed in yet) and says that the session
    // ended, once.
    void tokenRejected() override;
    OrvDebugLevel debugLevel() const override { return OrvDebugLevel::production; }

    // OrvAuthCore
    InterfaceEngine *interface() const override;
    // Restores the signed-in user from the stored token, asks for the legal documents when they are
    // not accepted, and loads the home feed. A deep link that arrived first keeps its page over the feed.
    void startGreetFlow() override { session_.startGreetFlow(); }
    void registerPushToken(const QByteArray &deviceToken) override;
    // Chooses the active business from the first team membership when none is active.
    void setUser(std::optional<User::Personal> user) override;

    // OrvMediaCore: screens run their upload jobs through startUploads().
    OrvAuthCore &account() override { return *this; }

    // SpatialNetwork
    OrvCore &requestRoutine() override { return *this; }
    std::optional<QString> bearerToken() override { return token(); }

    NetworkEngine *engine() const { return engine_; }
    // Also follows the engine's scene: a model removed from it withdraws the package load on its way.
    void setEngine(NetworkEngine *engine);

    // Set when a showcase link arrives: the greet flow then leaves the window as the link made it, loading
    // the home feed behind it.
    bool cancelGreetFlow() const { return session_.cancelGreetFlow(); }
    void setCancelGreetFlow(bool cancel) { session_.setCancelGreetFlow(cancel); }

    // Drives the full-screen loading indicator; applied on the main thread.
    void setLoading(bool on) override;
    void downloadToCache(const QUrl &url, CachedFile completion) override;
    std::optional<QString> cachedFile(const QUrl &url) override;
    // Loads the home feed when there is none or force is set, and returns the window to it. completion
    // gets the new feed: the fields and items that could be read, the others left out and counted in a
    // notification. failed runs when none could be loaded (a failed request, a reply that is no JSON object,
    // no service origin, or preview mode, which asks no service). Neither runs when the stored feed is kept.
    void fetchCuration(bool force, HomeFeed::Completion completion = {}, std::function<void()> failed = {})
    {
        feed_.show(force, std::move(completion), std::move(failed));
    }
    void showMainView(engine::MainViewMode tab);
    // The personal tab: the signed-in user's profile, or the prompt to sign in.
    void showPersonalView();
    void showMapView();
    // The sign-in screen over the window; leaveSignIn() returns to the main view shown before it.
    void showSignIn() { session_.showSignIn(); }
    // Leaves the sign-in screen for the main view shown before it, the home feed when there was none.
    void leaveSignIn() { session_.leaveSignIn(); }

    // The sign-in screen hands over the user it signed in or registered.
    void completeLogin(User::Personal user) { session_.completeLogin(std::move(user)); }
    void completeRegistration(User::Personal user) { session_.completeRegistration(std::move(user)); }
    // Removes the stored token and every user-scoped state, and shows the sign-in screen.
    void signOut() { session_.signOut(); }

    const std::optional<Business::Micro> &activeBusiness() const { return activeBusiness_; }
    void setActiveBusiness(std::optional<Business::Micro> business);

    const std::optional<Curation::Global> &curationResponse() const { return feed_.feed(); }
    void setCurationResponse(std::optional<Curation::Global> feed) { feed_.setFeed(std::move(feed)); }

    const std::optional<QGeoPositionInfo> &userLocation() const { return location_.position(); }
    const std::optional<QGeoCoordinate> &userCoordinates() const { return location_.coordinates(); }

    // Replaces the position source and asks it for the user's location. No source, no permission or no
    // fix are normal states: the location simply stays unknown.
    void setUpLocationManager() { location_.request(); }
    QGeoPositionInfoSource *locationManager() const { return location_.source(); }
    void setPositionSourceFactory(PositionSourceFactory factory) { location_.setSourceFactory(std::move(factory)); }

    // Saves the showcase for the signed-in user; completion gets true exactly for status 200.
    void saveShowcase(const Uuid &showcaseID, std::function<void(bool saved)> completion);
    // The same with the "Added to your saves." banner. A showcase without id is ignored.
    void saveShowcaseAndNotify(const Showcase::Micro &showcase, std::function<void(bool saved)> completion);
    // Toggles the save, shows the outcome and refreshes the user; completion gets the new state. A failure
    // is shown and clears the loading indicator; completion is then not called.
    void toggleSavedShowcase(const Showcase::Micro &showcase, std::function<void(bool saved)> completion);
    // Text search; an empty query sends nothing and never completes. Preview mode answers from the
    // sample records.
    void searchShowcases(const QString &query, std::function<void(std::vector<SearchResult>)> completion);
    // Opens the result's page; a tour stop also becomes the scene's pending stop. A record without id is
    // ignored.
    void openSearchResult(const SearchResult &result);
    // Shows an http(s) page over the window; another scheme opens nothing and the user is told.
    void showURLOverlay(const QUrl &url);
    // Stores the user on a later turn of the main thread.
    void applyFetchedUser(User::Personal user);
    // Re-reads the signed-in user when a token is stored.
    void refreshSignedInUser();

    // Pages of users and businesses, each holding the loader of its record (in preview mode the sample
    // user's and business's).
    void fetchUser(const Uuid &userID);
    void fetchBusiness(const Uuid &businessID);
    void fetchPrivateBusiness(const Uuid &businessID);
    void openPrivateBusiness(const Uuid &businessID);
    // Saves the business (new without id) and shows the service's reply on the dashboard page.
    void postBusiness(const Business::Personal &business);
    // Sends the application; applied learns whether the service took it (false also when nothing could be sent).
    void applyForBusiness(const Business::CreateData &data, std::function<void(bool applied)> applied = {});

    // Pushes the showcase page; its record hands the tour to the scene and loads the model package.
    void fetchShowcase(const Uuid &showcaseID) { opening_.open(showcaseID); }
    // Hands the showcase's tour to the scene and loads its model package. Preview mode asks no server:
    // each scene view shows the sample package itself.
    void startShowcaseModelLoad(const Showcase::Global &showcase) { opening_.startModelLoad(showcase); }
    // The address of the showcase's model package, as its loads and their failures name it.
    static QUrl modelURL(const Showcase::Global &showcase) { return ShowcaseOpening::modelURL(showcase); }
    // Has the scene's model module show the package at url: from the cache when it was unpacked before,
    // else downloaded and unpacked first. Callable from any thread; a second load of a URL still loading
    // joins it. Every failure, from the download to the model module's reading of the folder, is shown,
    // clears the loading indicator and ends in modelLoadFailed, as does a load that finds no model module to
    // take the folder. Only the latest request is served: a load that ends after another URL was asked for,
    // or after the scene's model was removed, is dropped without a word.
    void loadRemoteModel(const QUrl &url) { opening_.loadModel(url); }
    // The running package download's fraction in [0, 1], never decreasing; none while no download runs or
    // its length is unknown.
    std::optional<double> modelLoadProgress() const { return opening_.progress(); }

    // Publishes what the studio assembled: POST for a new showcase, PUT for an existing one. `done` runs once on
    // the main thread: true once the reply arrived (the published showcase then opens), false after a failure
    // has been shown.
    void postShowcase(const Showcase::Global &showcase, std::function<void(bool posted)> done = {});
    // The studio page, editing an existing showcase or creating one for the active business.
    void editShowcase(const Uuid &showcaseID);
    void createShowcase();
    // Asks for confirmation, then deletes and shows the owning business's dashboard.
    void deleteShowcase(const Uuid &showcaseID, const Uuid &businessID);

    // The "showOnboarding" flag, false once someone signed in.
    bool showOnboarding() const { return session_.showOnboarding(); }

    using Uploads = std::vector<std::shared_ptr<Uploader>>;

    // The compression jobs of the running publication; none outside one.
    using Compressors = std::optional<std::vector<std::shared_ptr<Compressor>>>;
    const Compressors &compressors() const { return compressors_; }
    void setCompressors(Compressors compressors);

Q_SIGNALS:
    // The load of the package at url ended without a model: a bad address, a package that could not be
    // downloaded, unpacked or read, or no scene to take it. The failure has been announced.
    void modelLoadFailed(const QUrl &url);
    void compressorsChanged();

private:
    void uploadDiagnostics(const QList<DiagnosticPayload> &payloads);
    void notifyError(const QString &message);
    void notify(NotificationItem item);
    // Clears the loading indicator and says what failed, for a request the user started.
    void failUserRequest(const QString &message);
    std::optional<QUrl> pathURL(const QString &path);
    template <class T>
    std::shared_ptr<NetworkLoader<T>> pageLoader(const QUrl &url, const QString &method,
                                                 std::optional<QByteArray> body = std::nullopt,
                                                 std::function<void(const T &)> completion = {});
    void pushPage(engine::NavigationViewMode::Page page);
    void pushPageLater(std::function<engine::NavigationViewMode::Page()> makePage);
    void completeBusinessPost();
    void completeShowcasePost(const Showcase::Global &reply);
    void confirmShowcaseDeletion(const QUrl &url, const Uuid &businessID);
    void cancelShowcaseDeletion();
    void completeShowcaseDeletion(bool success, const Uuid &businessID, BaseViewValue replacedBaseView);
    ServiceOrigin::Resolution origin_;
    std::unique_ptr<DiagnosticsSource> diagnostics_;
    QPointer<NetworkEngine> engine_;
    std::optional<Business::Micro> activeBusiness_;
    UserLocation location_;
    ShowcaseOpening opening_;
    HomeFeed feed_;
    Session session_;
    Compressors compressors_;
};
