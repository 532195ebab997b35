#pragma once

#include "records/FurnitureData.h"

#include <QPoint>
#include <QScrollArea>
#include <QUrl>

#include <optional>
#include <vector>

class DownloadRegistry;
class QLabel;
class Spatial;
class SymbolView;

namespace imaging {
class RemoteImage;
}

// One piece of furniture of the catalogue: a round picture, dimmed until its package is in the
// download cache, with a download button over it; once downloaded the cell drags the package file
// onto the scene view. An item whose model address is not http or https is a disabled cell.
class FurnitureCell : public QWidget {
    Q_OBJECT
public:
    static constexpr double pictureSide = 39;
    static constexpr double buttonSide = 24;
    static constexpr double notDownloadedOpacity = 0.63;

    FurnitureCell(FurnitureData::Micro item, DownloadRegistry &registry, QWidget *parent = nullptr);

    const FurnitureData::Micro &item() const { return item_; }
    bool isDownloaded() const;
    bool canDownload() const { return model_.has_value(); }
    // Starts the package's download (or joins the one running).
    void download();
    // The cached package file; empty while not downloaded.
    QString packageFile() const;
    QWidget *downloadButton() const { return button_; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void refresh();

    FurnitureData::Micro item_;
    DownloadRegistry &registry_;
    std::optional<QUrl> model_;
    imaging::RemoteImage *picture_;
    QLabel *title_;
    QWidget *button_;
    QPoint pressedAt_;
};

// The furnishing page of the showcase drawer: a horizontal strip of the hub's furniture catalogue,
// one column of cells per category, in the catalogue's order; a note instead when the catalogue holds
// no furniture.
class FurnishDrawerView : public QScrollArea {
    Q_OBJECT
public:
    FurnishDrawerView(Spatial &spatial, DownloadRegistry &registry, QWidget *parent = nullptr);

    std::vector<FurnitureCell *> cells() const;

private:
    void rebuild();

    Spatial &spatial_;
    DownloadRegistry &registry_;
    std::optional<std::vector<FurnitureGroup>> shown_;
};
