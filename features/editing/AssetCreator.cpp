/*
 * Creates a skybox in two network stages: the pictures are encoded and uploaded together, then the
 * record with their addresses is posted. uploadSkyboxImages() starts the batch, its callback fills
 * in the addresses, and postSkybox() sends the result. creating_ is set while this runs and blocks
 * a second start; success and failure both clear it. The callbacks hold the creator through a
 * QPointer, so an answer that comes after its deletion does nothing.
 */
#include "features/editing/AssetCreator.h"

#include "session/Network.h"
#include "session/Uploader.h"

#include "platform/image/ImageEncoder.h"

#include <map>

AssetCreator::SkyboxUploadData AssetCreator::emptyRecord()
{
    SkyboxUploadData empty;
    SkyboxData::Micro &micro = empty.data.micro;
    micro.lightingEnvironmentIntensity = 1;
    micro.sunIntensity = 1;
    micro.category = SkyboxCategory::sunny;
    micro.approved = false;
    micro.published = true;
    return empty;
}

AssetCreator::AssetCreator(QObject *parent) : QObject(parent) {}

// Edits go through here so that listeners hear of them; changed() is sent even when the callback
// alters nothing.
void AssetCreator::modify(const std::function<void(SkyboxUploadData &)> &change)
{
    change(record_);
    Q_EMIT changed();
}

// The early return keeps creatingChanged() to real transitions, so fail() may call this before a
// creation has begun.
void AssetCreator::setCreating(bool creating)
{
    if (creating_ == creating)
        return;
    creating_ = creating;
    Q_EMIT creatingChanged(creating);
}

void AssetCreator::fail()
{
    // The flag drops before the notice, so whoever handles the error already finds the creator
    // idle.
    setCreating(false);
    if (network_)
        network_->handleNetworkError(QString::fromLatin1(failureMessage), OrvDebugLevel::production);
}

void AssetCreator::uploadSkyboxImages(Network &network, std::function<void(const SkyboxData::Global &)> completion)
{
    // A missing required picture ends the call silently: neither a notice nor the completion
    // follows.
    if (creating_ || record_.backgroundImage.isNull() || record_.thumbnailImage.isNull())
        return;
    network_ = &network;
    const QString title = QString::fromStdString(record_.data.micro.title);
    struct Picture {
        Role role;
        const QImage *image;
        const char *fileSuffix;
        const char *taskSuffix;
    };
    std::vector<Picture> pictures{{Role::background, &record_.backgroundImage, "-backgroundImage", " background image"},
                                  {Role::thumbnail, &record_.thumbnailImage, "-thumbnail", " thumbnail image"}};
    if (!record_.lightingEnvironmentImage.isNull())
        pictures.push_back(
            {Role::lighting, &record_.lightingEnvironmentImage, "-lightingEnvironment", " lighting environment"});

    // Every picture is encoded before anything is sent.
    std::vector<std::shared_ptr<Uploader>> jobs;
    // Tells the callback which picture each finished job carried; it is keyed by the uploader's
    // pointer and shared, because this method has returned by then.
    auto roles = std::make_shared<std::map<const Uploader *, Role>>();
    for (const Picture &picture : pictures) {
        const QByteArray jpeg = imaging::ImageEncoder::jpeg(*picture.image, jpegQuality);
        // Empty bytes count as a failed encoding. creating_ is still false here, and the jobs made
        // so far are dropped unsent.
        if (jpeg.isEmpty())
            return fail();
        jobs.push_back(std::make_shared<Uploader>(MediaType::spatialAsset, title + QLatin1String(picture.fileSuffix),
                                                  std::nullopt, UploadSource::bytes(jpeg), QStringLiteral("PUT"),
                                                  QStringLiteral("public-read"),
                                                  title + QLatin1String(picture.taskSuffix), *picture.image, network));
        (*roles)[jobs.back().get()] = picture.role;
    }
    setCreating(true);
    // Counted now because jobs is moved away in the call below.
    const std::size_t started = jobs.size();
    QPointer<AssetCreator> self(this);
    network.startUploads(std::move(jobs), [self, roles, started, completion = std::move(completion)](
                                              std::vector<std::shared_ptr<Uploader>> finished) {
        if (!self)
            return;
        if (finished.size() != started)
            return self->fail(); // a job failed: its own notice came first
        // Works on a copy, so a failed post leaves record_ without the new addresses.
        SkyboxData::Global data = self->record_.data;
        for (const std::shared_ptr<Uploader> &job : finished) {
            const std::optional<QString> &address = job->completedURL();
            if (!address)
                return self->fail();
            // The role picks the address field to fill, so the order of the finished jobs does not
            // matter.
            std::string &field = roles->at(job.get()) == Role::background  ? data.micro.backgroundImageURL
                                 : roles->at(job.get()) == Role::thumbnail ? data.micro.imageURL
                                                                           : data.micro.lightingEnvironmentImageURL;
            field = address->toStdString();
        }
        // The background lights the scene only when no lighting picture was chosen.
        if (self->record_.lightingEnvironmentImage.isNull())
            data.micro.lightingEnvironmentImageURL = data.micro.backgroundImageURL;
        data.user.reset();
        // The user is read from the network at this moment; when personal() gives null the field
        // stays empty.
        if (const User::Personal *user = self->network_ ? self->network_->personal() : nullptr)
            data.user = user->micro;
        self->postSkybox(std::move(data), completion);
    });
}

void AssetCreator::postSkybox(SkyboxData::Global data, std::function<void(const SkyboxData::Global &)> completion)
{
    // With the network gone there is nothing to report through, so only the flag is reset.
    if (!network_)
        return setCreating(false);
    const QUrl address(network_->baseURL() + QStringLiteral("/assets/skyboxes"));
    if (!address.isValid())
        return fail();
    QPointer<AssetCreator> self(this);
    network_->jsonDataTask<SkyboxData::Global>(
        address, network_->token(), QStringLiteral("POST"), OrvCore::encodeBody(data),
        [self, completion](SkyboxData::Global created) {
            if (!self)
                return;
            // Record and flag are reset before changed() and the completion run, so both find an
            // empty, idle creator.
            self->record_ = emptyRecord();
            self->setCreating(false);
            Q_EMIT self->changed();
            if (completion)
                completion(created);
        },
        [self](const RequestError &) {
            if (self)
                self->fail();
        });
}

#include "moc_AssetCreator.cpp"
