#pragma once

#include "records/MaterialData.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class KitButton;
class QLabel;
class QMimeData;
class QScrollArea;
class Scheduler;
class SectionGrid;
class Spatial;

namespace imaging {
class RemoteImage;
}

// One material of the paint catalogue: a round swatch over its title. Once its picture has loaded
// the swatch drags it onto the scene view, and 0.4 s after a drag starts the drawer is lowered to
// short, as long as the hub is still painting with the drawer open. The cell draws its title and
// the placeholder under the picture itself: a page makes many of them at once.
class MaterialCell : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds lowerDrawerDelay{400};

    // What every cell of a page draws with, resolved once for the page.
    struct Look {
        QFont titleFont;
        int titleHeight = 0; // one line
        QColor titleColour;
        QColor placeholderColour;

        static Look shown();
        // A cell's height at a column width: the swatch as wide as the column over its title.
        double cellHeight(double columnWidth) const { return columnWidth + titleHeight; }
    };

    MaterialCell(MaterialData::Micro material, const Look &look, Spatial &spatial, Scheduler &scheduler,
                 QWidget *parent = nullptr);

    const MaterialData::Micro &material() const { return material_; }
    const QImage &image() const { return image_; }
    // What a drag from the cell carries; starting it schedules the drawer's lowering. Empty while the
    // picture has not loaded, and then nothing is scheduled.
    std::unique_ptr<QMimeData> startDrag();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    MaterialData::Micro material_;
    const Look &look_;
    Spatial &spatial_;
    Scheduler &scheduler_;
    imaging::RemoteImage *swatch_;
    QImage image_;
    QPoint pressedAt_;
};

// The paint page of the showcase drawer: a bar of the material categories and a lazily built grid
// of the hub's material catalogue, both sorted by category title whatever order the service sent; a
// note instead when the catalogue holds no material.
class PaintDrawerView : public QWidget {
    Q_OBJECT
public:
    PaintDrawerView(Spatial &spatial, Scheduler &scheduler, QWidget *parent = nullptr);

    // The categories in bar order.
    static std::vector<MaterialCategory> sortedCategories();

    const std::vector<KitButton *> &categoryButtons() const { return categoryButtons_; }
    SectionGrid *grid() const { return grid_; }
    QScrollArea *gridScrollArea() const { return scroll_; }
    // The category of each section, in grid order.
    const std::vector<MaterialCategory> &sectionCategories() const { return sectionCategories_; }
    void scrollTo(MaterialCategory category);

private:
    void rebuild();

    Spatial &spatial_;
    Scheduler &scheduler_;
    std::vector<KitButton *> categoryButtons_;
    QWidget *bar_ = nullptr;
    QScrollArea *barScroll_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QLabel *emptyText_ = nullptr;
    SectionGrid *grid_ = nullptr;
    std::optional<std::vector<MaterialGroup>> shown_;
    MaterialCell::Look cellLook_;
    std::vector<MaterialCategory> sectionCategories_;
};
