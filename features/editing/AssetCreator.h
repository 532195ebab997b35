#pragma once

#include "records/SkyboxData.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>

class Network;

// The skybox being composed on the environment drawer's upload page, and its creation: the pictures
// go up as JPEG (quality 0.8) in one upload batch, each stored address is routed by the job's role,
// and the record is posted to "/assets/skyboxes". Every failure is told as "Upload failed." and
// posts nothing; the record is kept for another try. Lives on the main thread.
class AssetCreator : public QObject {
    Q_OBJECT
public:
    static constexpr double jpegQuality = 0.8;
    static constexpr const char *failureMessage = "Upload failed.";

    struct SkyboxUploadData {
        SkyboxData::Global data;
        QImage backgroundImage;
        QImage lightingEnvironmentImage;
        QImage thumbnailImage;
    };
    // Untitled, sunny, public, intensities 1, no pictures.
    static SkyboxUploadData emptyRecord();

    explicit AssetCreator(QObject *parent = nullptr);

    const SkyboxUploadData &record() const { return record_; }
    // Announces changed().
    void modify(const std::function<void(SkyboxUploadData &)> &change);
    bool isCreating() const { return creating_; }

    // Uploads the pictures and creates the skybox; completion gets the service's record once it is
    // created, after the record has gone back to empty. Needs the background and the thumbnail;
    // does nothing while a creation runs.
    void uploadSkyboxImages(Network &network, std::function<void(const SkyboxData::Global &)> completion);

Q_SIGNALS:
    void changed();
    void creatingChanged(bool creating);

private:
    enum class Role { background, thumbnail, lighting };
    void postSkybox(SkyboxData::Global data, std::function<void(const SkyboxData::Global &)> completion);
    void fail();
    void setCreating(bool creating);

    SkyboxUploadData record_ = emptyRecord();
    QPointer<Network> network_;
    bool creating_ = false;
};
