#pragma once

#include "scene/PelmoxCameraType.h"

#include "platform/runtime/CoalescedCall.h"

#include <QPointer>
#include <QScrollArea>

#include <array>
#include <functional>
#include <optional>

class Engine;
class KitButton;
class MediaModule;
class QCheckBox;
class QLabel;
class SliderRow;
class Spatial;

// The camera page of the showcase drawer: the rig buttons, the record button and the lens of the
// current rig (field of view, exposure, depth of field with aperture, focus and blades, and a
// clipping plane). Lens rows read and write the hub's graph; everything else is a scene command.
// A recording asks for a folder first; "Render saved" follows once the media module has written
// the file, and its tap shows that file in the file manager.
class CameraDrawerView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr double iconSide = 24;
    static constexpr double topPadding = 6;
    static constexpr double bottomPadding = 60;
    static constexpr double defaultBladeCount = 6;
    static constexpr double defaultClippingElevation = 1400;
    static constexpr double defaultFieldOfView = 75;
    static constexpr double defaultExposureOffset = 0.3;
    // In the graph's aperture unit, the f-number / 100.
    static constexpr double defaultAperture = 0.056;
    static constexpr double defaultFocusDistance = 2.5;

    enum class Row { fieldOfView, exposureOffset, aperture, focusDistance, blades, clippingElevation };
    static constexpr std::size_t rowCount = 6;

    // Reveals a saved file; by default in the desktop's file manager.
    using Reveal = std::function<void(const QString &path)>;

    CameraDrawerView(Spatial &spatial, Engine &engine, QWidget *parent = nullptr);

    void setReveal(Reveal reveal) { reveal_ = std::move(reveal); }

    bool isRecording() const { return isRecording_; }
    QLabel *cameraName() const { return cameraName_; }
    KitButton *cameraButton(PelmoxCameraType type) const;
    KitButton *recordButton() const { return recordButton_; }
    SliderRow *row(Row row) const { return rows_[std::size_t(row)]; }
    QCheckBox *depthOfFieldToggle() const { return depthOfField_; }
    QCheckBox *clippingPlaneToggle() const { return clippingPlane_; }

private:
    void buildHeader(QWidget *content);
    void buildControls(QWidget *content);
    SliderRow *addRow(Row row, QWidget *content, double min, double max, std::function<double()> read,
                      std::function<void(double)> write, std::function<QString()> text, std::function<void()> reset);
    void record();
    void renderSaved(const QString &path);
    void setRecording(bool recording);
    void sendBladeCount();
    void sendClippingElevation();
    void refresh();

    Spatial &spatial_;
    Engine &engine_;
    QPointer<MediaModule> media_;
    Reveal reveal_;
    double apertureBladeCount_ = defaultBladeCount;
    double clippingPlaneElevation_ = defaultClippingElevation;
    bool isRecording_ = false;
    CoalescedCall refreshLater_{this, [this] { refresh(); }};
    QLabel *cameraName_ = nullptr;
    std::array<KitButton *, 3> cameraButtons_{};
    KitButton *recordButton_ = nullptr;
    std::array<SliderRow *, rowCount> rows_{};
    QCheckBox *depthOfField_ = nullptr;
    QCheckBox *clippingPlane_ = nullptr;
};
