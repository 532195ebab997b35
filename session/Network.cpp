#include "session/Network.h"

#include "session/Compressor.h"
#include "session/Constants.h"
#include "session/Downloader.h"
#include "session/NetworkingError.h"
#include "session/SampleSearch.h"

#include "foundation/PercentEncoding.h"
#include "service/RequestFailureMessage.h"
#include "foundation/SettingsStore.h"
#include "platform/runtime/ConsoleLog.h"
#include "ui-kit/Palette.h"
#include "ui-kit/PreviewMode.h"

using engine::BaseViewMode;
using engine::MainViewMode;
using engine::NavigationViewMode;

namespace {

// Preview mode shows the sample records and asks no service, whatever address is set.
ServiceOrigin::Resolution serviceOrigin(const SettingsStore &settings)
{
    if (isPreviewMode())
        return {std::nullopt, QStringLiteral("Preview mode asks no service.")};
    return ServiceOrigin::resolve(settings);
}

QString idText(const Uuid &id)
{
    return QString::fromStdString(id.string());
}

NotificationItem banner(QString headline, QString message, QString icon, std::optional<QColor> accent,
                        NotificationItem::NotificationType type = NotificationItem::NotificationType::notification)
{
    return NotificationItem{std::move(headline), std::move(message), std::move(icon), std::move(accent), type, {}};
}

} // namespace

Network::Network(QObject *parent)
    : Network(SettingsStore::shared(), DiagnosticsSource::platformSource(), nullptr, parent)
{
}

Network::Network(SettingsStore &settings, std::unique_ptr<DiagnosticsSource> diagnostics,
                 keychain::SecretStore *secrets, QObject *parent)
    : OrvAuthClient(parent), origin_(serviceOrigin(settings)), diagnostics_(std::move(diagnostics)), opening_(*this),
      feed_(*this), session_(*this, settings, feed_)
{
    connect(&location_, &UserLocation::changed, this, &Network::changed);
    connect(&opening_, &ShowcaseOpening::changed, this, &Network::changed);
    connect(&opening_, &ShowcaseOpening::loading, this, &Network::setLoading);
    connect(&opening_, &ShowcaseOpening::failed, this, &Network::failUserRequest);
    connect(&opening_, &ShowcaseOpening::modelLoadFailed, this, &Network::modelLoadFailed);
    connect(&feed_, &HomeFeed::changed, this, &Network::changed);
    connect(&feed_, &HomeFeed::loading, this, &Network::setLoading);
    connect(&feed_, &HomeFeed::partlyUnreadable, this, &Network::notifyError);
    connect(&session_, &Session::loading, this, &Network::setLoading);
    connect(&session_, &Session::signedOut, this, [this] { setActiveBusiness(std::nullopt); });
    if (secrets)
        setSecretStore(*secrets);
    if (diagnostics_)
        connect(diagnostics_.get(), &DiagnosticsSource::payloadsReceived, this, &Network::uploadDiagnostics);
    if (isPreviewMode()) {
        activeBusiness_ = Constants::sampleBusiness();
        return;
    }
    if (origin_.origin)
        registerDeviceIfNeeded();
}

Network::~Network() = default;

QString Network::baseURL() const
{
    return origin_.origin ? origin_.origin->baseURL() : QString();
}

QString Network::keychainServer() const
{
    return origin_.origin ? origin_.origin->host() : QString();
}

QNetworkAccessManager &Network::urlSession()
{
    return http::Transport::manager();
}

void Network::handleNetworkError(const std::optional<QString> &message, OrvDebugLevel level)
{
    if (level != OrvDebugLevel::production)
        return;
    notifyError(message.value_or(QStringLiteral("Unknown Error")));
}

void Network::tokenRejected()
{
    if (!token())
        return;
    // A session ends as a sign-out does; a stored token found stale before anyone was signed in only goes.
    if (personal())
        signOut();
    else
        removeToken();
    // After the failure of the request that found out, which would otherwise replace this banner.
    QMetaObject::invokeMethod(
        this,
        [this] {
            notify(banner(QStringLiteral("Signed Out"),
                          QStringLiteral("Your session has expired. Please sign in again."),
                          QStringLiteral("exclamationmark.triangle.fill"), std::nullopt,
                          NotificationItem::NotificationType::warning));
        },
        Qt::QueuedConnection);
}

void Network::notifyError(const QString &message)
{
    if (!engine_)
        return;
    engine_->notify(networkingError(message));
}

void Network::notify(NotificationItem item)
{
    if (engine_)
        engine_->notify(std::move(item));
}

void Network::failUserRequest(const QString &message)
{
    setLoading(false);
    notifyError(message);
}

std::optional<QUrl> Network::pathURL(const QString &path)
{
    return serviceURL(path, {});
}

void Network::setEngine(NetworkEngine *engine)
{
    engine_ = engine;
    opening_.setEngine(engine);
    feed_.setEngine(engine);
    session_.setEngine(engine);
}

InterfaceEngine *Network::interface() const
{
    return engine_;
}

void Network::registerPushToken(const QByteArray &deviceToken)
{
    const auto device = currentDevice<AuthDeviceGlobal>();
    if (!device)
        return;
    AuthDeviceGlobal updated = *device;
    updated.pushToken = deviceToken.toHex().toStdString();
    updateDeviceRecord(updated);
}

void Network::setUser(std::optional<User::Personal> user)
{
    OrvAuthClient::setUser(std::move(user));
    if (activeBusiness_)
        return;
    std::optional<Business::Micro> first;
    const User::Personal *signedIn = personal();
    if (signedIn && signedIn->businessTeams && !signedIn->businessTeams->empty())
        first = signedIn->businessTeams->front().global.business;
    setActiveBusiness(std::move(first));
}

void Network::setActiveBusiness(std::optional<Business::Micro> business)
{
    Q_EMIT changed();
    activeBusiness_ = std::move(business);
}

void Network::downloadToCache(const QUrl &url, CachedFile completion)
{
    auto *job = new Downloader(url, this);
    job->setFileCompletion([job, completion = std::move(completion)](std::optional<QString> path) {
        completion(std::move(path));
        job->deleteLater();
    });
    job->start();
}

std::optional<QString> Network::cachedFile(const QUrl &url)
{
    return Downloader::cachedFile(url);
}

void Network::setLoading(bool on)
{
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<Network>(this), on] {
            if (self && self->engine_)
                self->engine_->setLoadIndefinite(on);
        },
        Qt::QueuedConnection);
}

void Network::showMainView(MainViewMode tab)
{
    if (engine_)
        engine_->setBaseViewMode(BaseViewMode::main(tab));
}

void Network::showPersonalView()
{
    QMetaObject::invokeMethod(
        this, [this] { showMainView(MainViewMode::personal); }, Qt::QueuedConnection);
}

void Network::showMapView()
{
    QMetaObject::invokeMethod(
        this, [this] { showMainView(MainViewMode::map); }, Qt::QueuedConnection);
}

void Network::uploadDiagnostics(const QList<DiagnosticPayload> &payloads)
{
    const auto url = serviceURL(QStringLiteral("/v1/stat/diagnostic"), {});
    if (!url)
        return;
    for (const DiagnosticPayload &payload : payloads) {
        consoleLine(QStringLiteral("received metric payload: ") + payload.description);
        dataTask(*url, std::nullopt, QStringLiteral("POST"), payload.json,
                 [](bool ok) { consoleLine(ok ? QStringLiteral("true") : QStringLiteral("false")); });
    }
}

void Network::saveShowcase(const Uuid &showcaseID, std::function<void(bool)> completion)
{
    consoleLine(QStringLiteral("Save showcase"));
    const auto url = pathURL(QStringLiteral("/saveShowcase/") + idText(showcaseID));
    if (!url)
        return;
    setLoading(true);
    consoleLine(QStringLiteral("Attempting save showcase"));
    dataTask(*url, token(), QStringLiteral("PUT"), std::nullopt,
             [self = QPointer<Network>(this), completion = std::move(completion)](bool saved) {
                 consoleLine(QStringLiteral("Favorited showcase"));
                 if (completion)
                     completion(saved);
                 if (self)
                     self->setLoading(false);
             });
}

void Network::saveShowcaseAndNotify(const Showcase::Micro &showcase, std::function<void(bool)> completion)
{
    if (!showcase.id)
        return;
    setLoading(true);
    saveShowcase(*showcase.id, [self = QPointer<Network>(this), title = QString::fromStdString(showcase.title),
                                completion = std::move(completion)](bool saved) {
        if (self && self->engine_) {
            if (saved)
                self->notify(banner(title, QStringLiteral("Added to your saves."), QStringLiteral("bookmark"),
                                    self->engine_->colors().accent));
            else
                self->notifyError(tr("The showcase could not be saved. Please try again."));
        }
        if (completion)
            completion(saved);
        if (self)
            self->setLoading(false);
    });
}

void Network::toggleSavedShowcase(const Showcase::Micro &showcase, std::function<void(bool)> completion)
{
    if (!showcase.id)
        return;
    const auto url = pathURL(QStringLiteral("/toggleSavedShowcase/") + idText(*showcase.id));
    if (!url)
        return;
    setLoading(true);
    QPointer<Network> self(this);
    jsonDataTask<bool>(
        *url, token(), QStringLiteral("PUT"), std::nullopt,
        [self, title = QString::fromStdString(showcase.title), completion = std::move(completion)](bool saved) {
            if (self) {
                if (self->engine_) {
                    const ColorSet &colors = self->engine_->colors();
                    self->notify(saved ? banner(title, QStringLiteral("Added to your saves."),
                                                QStringLiteral("bookmark"), colors.accent)
                                       : banner(title, QStringLiteral("Removed from your saves."),
                                                QStringLiteral("bookmark.slash"), colors.hierarchyLow));
                }
                self->setLoading(false);
                self->refreshSignedInUser();
            }
            if (completion)
                completion(saved);
        },
        [self](const RequestError &error) {
            if (self)
                self->failUserRequest(requestFailureMessage(error));
        });
}

void Network::searchShowcases(const QString &query, std::function<void(std::vector<SearchResult>)> completion)
{
    if (query.isEmpty())
        return;
    if (isPreviewMode()) {
        QMetaObject::invokeMethod(
            this, [completion = std::move(completion), hits = searchSampleRecords(query)] { completion(hits); },
            Qt::QueuedConnection);
        return;
    }
    const auto url = pathURL(QStringLiteral("/search/")
                             + percentEncodedSegment(query, KeptCharacters::alphanumerics()));
    if (!url)
        return;
    jsonDataTask<std::vector<SearchResult>>(*url, token(), QStringLiteral("GET"), std::nullopt, std::move(completion));
}

void Network::openSearchResult(const SearchResult &result)
{
    std::visit(
        [this](const auto &record) {
            using Record = std::decay_t<decltype(record)>;
            if constexpr (std::is_same_v<Record, User::Micro>) {
                if (record.id)
                    fetchUser(*record.id);
            } else if constexpr (std::is_same_v<Record, Business::Micro>) {
                if (record.id)
                    fetchBusiness(*record.id);
            } else if constexpr (std::is_same_v<Record, Showcase::Micro>) {
                if (record.id)
                    fetchShowcase(*record.id);
            } else {
                if (!record.showcase || !record.showcase->id)
                    return;
                const Uuid showcaseID = *record.showcase->id;
                fetchShowcase(showcaseID);
                // The scene of that showcase does not exist yet: it goes to the stop once the model has loaded.
                if (engine_ && engine_->spatial())
                    engine_->spatial()->setPendingTourStop(Spatial::PendingTourStop{record, showcaseID});
            }
        },
        result.value);
}

void Network::showURLOverlay(const QUrl &url)
{
    if (engine_)
        engine_->showWebPage(url);
}

void Network::applyFetchedUser(User::Personal user)
{
    QMetaObject::invokeMethod(
        this, [this, user = std::move(user)]() mutable { setUser(std::move(user)); }, Qt::QueuedConnection);
}

void Network::refreshSignedInUser()
{
    const std::optional<QString> stored = token();
    if (!stored)
        return;
    checkToken(
        *stored,
        [self = QPointer<Network>(this)](User::Personal user) {
            if (self)
                self->applyFetchedUser(std::move(user));
        },
        [](const RequestError &) {});
}

template <class T>
std::shared_ptr<NetworkLoader<T>> Network::pageLoader(const QUrl &url, const QString &method,
                                                      std::optional<QByteArray> body,
                                                      std::function<void(const T &)> completion)
{
    return std::make_shared<NetworkLoader<T>>(this,
                                              typename NetworkLoader<T>::Request{url, token(), method, std::move(body)},
                                              std::nullopt, std::move(completion));
}

void Network::pushPage(NavigationViewMode::Page page)
{
    if (engine_)
        engine_->pushPage(NavigationViewMode(std::move(page)));
}

void Network::pushPageLater(std::function<NavigationViewMode::Page()> makePage)
{
    if (engine_)
        engine_->pushPageLater(this, std::move(makePage));
}

// Opening a page: the loader is made and the page pushed on a later turn of the main thread. Preview mode
// opens the sample records' pages without a request.
void Network::fetchUser(const Uuid &userID)
{
    if (isPreviewMode())
        return pushPageLater([] {
            return NavigationViewMode::UserView{
                std::make_shared<NetworkLoader<User::Global>>(Constants::sampleGlobalUser())};
        });
    const auto url = pathURL(QStringLiteral("/v1/user?id=") + idText(userID));
    if (!url)
        return;
    pushPageLater([this, url = *url] {
        return NavigationViewMode::UserView{pageLoader<User::Global>(url, QStringLiteral("GET"))};
    });
}

void Network::fetchBusiness(const Uuid &businessID)
{
    if (isPreviewMode())
        return pushPageLater([] {
            return NavigationViewMode::BusinessView{
                std::make_shared<NetworkLoader<Business::Global>>(Constants::sampleGlobalBusiness())};
        });
    const auto url = pathURL(QStringLiteral("/business/") + idText(businessID));
    if (!url) {
        notifyError(QStringLiteral("Business could not be found"));
        return;
    }
    pushPageLater([this, url = *url] {
        return NavigationViewMode::BusinessView{pageLoader<Business::Global>(url, QStringLiteral("GET"))};
    });
}

void Network::fetchPrivateBusiness(const Uuid &businessID)
{
    if (isPreviewMode())
        return pushPageLater([] {
            return NavigationViewMode::BusinessViewPersonal{
                std::make_shared<NetworkLoader<Business::Personal>>(Constants::samplePersonalBusiness())};
        });
    const auto url = pathURL(QStringLiteral("/business/private/") + idText(businessID));
    if (!url) {
        notifyError(QStringLiteral("Business could not be found"));
        return;
    }
    pushPageLater([this, url = *url] {
        return NavigationViewMode::BusinessViewPersonal{pageLoader<Business::Personal>(url, QStringLiteral("GET"))};
    });
}

void Network::openPrivateBusiness(const Uuid &businessID)
{
    const auto url = pathURL(QStringLiteral("/business/private/") + idText(businessID));
    if (!url)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, url = *url] {
            if (engine_)
                pushPage(NavigationViewMode::BusinessEdit{pageLoader<Business::Personal>(url, QStringLiteral("GET"))});
        },
        Qt::QueuedConnection);
}

void Network::postBusiness(const Business::Personal &business)
{
    static const QString failed = QStringLiteral("Could not post business.");
    setLoading(true);
    const std::optional<Uuid> &id = business.micro.id;
    const auto url = pathURL(id ? QStringLiteral("/business/") + idText(*id) : QStringLiteral("/business"));
    if (!url) {
        failUserRequest(failed);
        return;
    }
    const Business::Micro &micro = business.micro;
    QByteArray body;
    try {
        body = encodeBody(Business::CreateData{micro.displayName, micro.websiteURL, micro.profilePicURL,
                                               micro.description, micro.legalName, micro.address, micro.coordinates});
    } catch (const std::exception &e) {
        consoleLine(QString::fromUtf8(e.what()));
        failUserRequest(failed);
        return;
    }
    if (!engine_)
        return;
    auto loader = pageLoader<Business::Personal>(*url, id ? QStringLiteral("PUT") : QStringLiteral("POST"), body,
                                                 [self = QPointer<Network>(this)](const Business::Personal &) {
                                                     if (self)
                                                         self->completeBusinessPost();
                                                 });
    connect(loader.get(), &NetworkLoaderBase::changed, this, [this, loader = loader.get()] {
        if (loader->failure())
            failUserRequest(failed);
    });
    pushPage(NavigationViewMode::BusinessViewPersonal{std::move(loader)});
}

void Network::completeBusinessPost()
{
    setLoading(false);
    refreshSignedInUser();
}

void Network::applyForBusiness(const Business::CreateData &data, std::function<void(bool applied)> applied)
{
    auto report = [applied](bool outcome) {
        if (applied)
            applied(outcome);
    };
    const auto url = pathURL(QStringLiteral("/business"));
    if (!url)
        return report(false);
    QByteArray body;
    try {
        body = encodeBody(data);
    } catch (const std::exception &) {
        return report(false);
    }
    setLoading(true);
    QPointer<Network> self(this);
    jsonDataTask<Business::Personal>(
        *url, token(), QStringLiteral("POST"), body,
        [self, report](const Business::Personal &) {
            if (self) {
                self->refreshSignedInUser();
                self->notify(banner(QStringLiteral("Business Application Received"),
                                    QStringLiteral("Your application is now awaiting review. You will receive a "
                                                   "notification when approved."),
                                    QStringLiteral("checkmark.circle"), palette::dreamDarkGreen()));
                self->setLoading(false);
            }
            report(true);
        },
        [self, report](const RequestError &error) {
            if (self)
                self->failUserRequest(requestFailureMessage(error));
            report(false);
        });
}

void Network::postShowcase(const Showcase::Global &showcase, std::function<void(bool posted)> done)
{
    static const QString failed = QStringLiteral("Could not post showcase.");
    const Showcase::Micro &micro = showcase.micro;
    auto fail = [this, done](const QString &message) {
        failUserRequest(message);
        if (done)
            done(false);
    };
    setLoading(true);
    if (!micro.business.id)
        return fail(failed);
    QByteArray body;
    try {
        // Dates travel as ISO 8601 for a new showcase as for an edit.
        body = encodeBody(Showcase::CreateData{micro, *micro.business.id, showcase.tour});
    } catch (const std::exception &e) {
        consoleLine(QString::fromUtf8(e.what()));
        return fail(failed);
    }
    const auto url = pathURL(micro.id ? QStringLiteral("/showcase/") + idText(*micro.id)
                                      : QStringLiteral("/showcases"));
    if (!url)
        return fail(failed);
    QPointer<Network> self(this);
    jsonDataTask<Showcase::Global>(
        *url, token(), micro.id ? QStringLiteral("PUT") : QStringLiteral("POST"), body,
        [self, done](const Showcase::Global &reply) {
            if (!self)
                return;
            self->completeShowcasePost(reply);
            if (done)
                done(true);
        },
        [self, done](const RequestError &) {
            if (!self)
                return;
            self->failUserRequest(failed);
            if (done)
                done(false);
        });
}

void Network::setCompressors(Compressors compressors)
{
    compressors_ = std::move(compressors);
    Q_EMIT compressorsChanged();
}

void Network::completeShowcasePost(const Showcase::Global &reply)
{
    refreshSignedInUser();
    if (reply.micro.id)
        fetchShowcase(*reply.micro.id);
    setLoading(false);
}

void Network::editShowcase(const Uuid &showcaseID)
{
    QMetaObject::invokeMethod(
        this,
        [this, showcaseID] {
            pushPage(NavigationViewMode::ShowcaseEdit{showcaseID, {}});
        },
        Qt::QueuedConnection);
}

void Network::createShowcase()
{
    if (!activeBusiness_) {
        notifyError(QStringLiteral("Please select an active business."));
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, business = *activeBusiness_] {
            pushPage(NavigationViewMode::ShowcaseEdit{business, {}});
        },
        Qt::QueuedConnection);
}

void Network::deleteShowcase(const Uuid &showcaseID, const Uuid &businessID)
{
    const auto url = pathURL(QStringLiteral("/showcase/") + idText(showcaseID));
    if (!url)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, url = *url, businessID] {
            if (!engine_)
                return;
            QPointer<Network> self(this);
            engine_->toast(
                ToastItem{QStringLiteral("Please Confirm"),
                          QStringLiteral("You are attempting to delete this showcase. This cannot be undone. "
                                         "Continue?"),
                          QStringLiteral("trash.circle"),
                          [self, url, businessID] {
                              if (self)
                                  self->confirmShowcaseDeletion(url, businessID);
                          },
                          [self] {
                              if (self)
                                  self->cancelShowcaseDeletion();
                          }});
        },
        Qt::QueuedConnection);
}

void Network::cancelShowcaseDeletion()
{
    if (engine_)
        engine_->setToast(std::nullopt);
}

void Network::confirmShowcaseDeletion(const QUrl &url, const Uuid &businessID)
{
    BaseViewValue replaced;
    if (engine_) {
        engine_->setToast(std::nullopt);
        replaced = engine_->baseView();
        engine_->setBaseViewMode(BaseViewMode::loading());
    }
    setLoading(true);
    dataTask(url, token(), QStringLiteral("DELETE"), std::nullopt,
             [self = QPointer<Network>(this), businessID, replaced](bool success) {
                 if (self)
                     self->completeShowcaseDeletion(success, businessID, replaced);
             });
}

void Network::completeShowcaseDeletion(bool success, const Uuid &businessID, BaseViewValue replacedBaseView)
{
    setLoading(false);
    refreshSignedInUser();
    // The window returns to what the confirmation replaced.
    if (engine_ && replacedBaseView)
        engine_->setBaseView(std::move(replacedBaseView));
    if (!success) {
        notify(banner(QStringLiteral("Failure"), QStringLiteral("Your showcase could not be deleted."),
                      QStringLiteral("xmark.circle"), QColor(Qt::red), NotificationItem::NotificationType::error));
        return;
    }
    notify(banner(QStringLiteral("Success"), QStringLiteral("Your showcase was deleted."),
                  QStringLiteral("checkmark.circle"), QColor(Qt::green)));
    fetchPrivateBusiness(businessID);
}

#include "moc_Network.cpp"
