#pragma once

#include "records/SkyboxData.h"

#include <QObject>
#include <QSet>
#include <QString>

class DownloadRegistry;
class Spatial;

// Applies catalogue skies to the hub's scene: fetches the sky's pictures through the download
// registry, decodes them off the main thread and sends the sky commands. A sky being applied is
// not started again, so repeated taps neither stack transfers nor apply it twice; an application
// outlives the cell that asked for it. A cached picture that does not decode is deleted. One per
// hub, a child of it.
class SkyboxApplier : public QObject {
    Q_OBJECT
public:
    static SkyboxApplier &of(Spatial &spatial, DownloadRegistry &registry);

    // Whether the sky's addresses are both http or https.
    static bool isApplicable(const SkyboxData::Micro &skybox);

    // Starts applying the sky; false when it is not applicable or already being applied.
    bool apply(const SkyboxData::Micro &skybox);
    bool isApplying(const SkyboxData::Micro &skybox) const;

Q_SIGNALS:
    // The sky's commands were sent.
    void applied(const SkyboxData::Micro &skybox);
    // The sky could not be applied (a picture did not arrive or did not decode).
    void failed(const SkyboxData::Micro &skybox);

private:
    SkyboxApplier(Spatial &spatial, DownloadRegistry &registry);

    static QString key(const SkyboxData::Micro &skybox);
    // Fetches and decodes the address's picture, then calls next with it (null: failed).
    void picture(const QString &address, std::function<void(QImage)> next);
    void finish(const SkyboxData::Micro &skybox, const QImage &background, const QImage &lighting);
    void end(const SkyboxData::Micro &skybox, bool applied);

    Spatial &spatial_;
    DownloadRegistry &registry_;
    QSet<QString> applying_;
};
