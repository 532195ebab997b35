#pragma once

#include "records/SkyboxData.h"

#include "ui-kit/KitButton.h"

#include <QUrl>

class DownloadRegistry;
class QLabel;
class Spatial;
class SymbolView;
class SkyDiscs;

// One sky of the environment catalogue: its picture over two progress discs (background picture in
// the accent colour, lighting picture in yellow) and its title. A download badge shows while the
// background picture is not in the cache. A click applies the sky through the hub's sky applier; a
// sky whose addresses are not http or https gives a disabled cell.
class SkyboxCell : public KitButton {
    Q_OBJECT
public:
    static constexpr double badgeSide = 24;
    static constexpr double glowRadius = 4;
    static constexpr double glowOpacity = 0.5;
    static constexpr double glowOffset = 3;
    static constexpr double lightingDiscScale = 0.98;

    SkyboxCell(SkyboxData::Micro skybox, Spatial &spatial, DownloadRegistry &registry, QWidget *parent = nullptr);

    const SkyboxData::Micro &skybox() const { return skybox_; }
    bool showsDownloadBadge() const;
    QString titleText() const;
    // The progress of the background and the lighting transfers, 0 when none runs.
    double backgroundProgress() const;
    double lightingProgress() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateTransfers();

    SkyboxData::Micro skybox_;
    Spatial &spatial_;
    DownloadRegistry &registry_;
    QUrl background_;
    QUrl lighting_;
    SkyDiscs *discs_;
    QWidget *picture_;
    SymbolView *badge_;
    QLabel *title_;
};
