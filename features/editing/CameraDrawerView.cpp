/*
 * Builds a scrolling page of camera controls for one scene and keeps it in step with that scene.
 * User input goes out in two ways, as events sent through the scene or as writes to its graph,
 * while refresh() is the way back: it reads the graph and the page's own fields and restyles the
 * controls. Blade count, clipping elevation and a copy of the recording state are held by the page
 * itself. The constructor has to build header and controls before the first refresh(), which uses
 * the buttons, rows and checkboxes they create.
 */
#include "features/editing/CameraDrawerView.h"

#include "features/editing/EditingStyle.h"
#include "features/editing/SliderRow.h"

#include "session/Engine.h"
#include "scene/ContextModule.h"
#include "scene/Spatial.h"
#include "scene/modules/MediaModule.h"

#include "platform/desktop/FileManager.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/Palette.h"
#include "ui-kit/Typography.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using E = SpatialEventBridge;

// The aperture label shows the f-number; the graph holds it / 100.
constexpr double apertureLabelScale = 100;

// One camera button of the header. art tells whether setArt() or setSymbol() receives the icon
// name; selectedIcon replaces icon while the graph uses this type.
struct CameraKind {
    PelmoxCameraType type;
    const char *name;
    const char *icon;
    const char *selectedIcon;
    bool art;
};

// Position matters: the button for an entry sits at the same index in cameraButtons_, and the
// header shows them in this order.
constexpr std::array<CameraKind, 3> cameraKinds{{
    {PelmoxCameraType::firstPerson, "First Person", "figure.walk", "figure.walk.circle.fill", false},
    {PelmoxCameraType::thirdPerson, "Third Person", "VideoCamera", "VideoCamera", true},
    {PelmoxCameraType::thirdPersonOrthographic, "Orthographic", "perspective", "perspective", false},
}};

QString formatted(const char *pattern, double value)
{
    return QString::asprintf(pattern, value);
}

// "Render saved" for a file the media module has written; a tap shows it in the file manager.
NotificationItem renderSavedNotice(const QString &path, const CameraDrawerView::Reveal &reveal)
{
    NotificationItem item;
    item.headline = QStringLiteral("Render saved");
    item.message = QStringLiteral("Your render has been saved to %1.").arg(path);
    item.iconImage = QStringLiteral("camera.fill");
    item.accentColor = palette::dreamGreen();
    item.notificationType = NotificationItem::NotificationType::notification;
    item.tapAction = [path, reveal] { reveal(path); };
    return item;
}

} // namespace

CameraDrawerView::CameraDrawerView(Spatial &spatial, Engine &engine, QWidget *parent)
    : QScrollArea(parent), spatial_(spatial), engine_(engine),
      media_(spatial.moduleAs<MediaModule>(Spatial::Slot::media)),
      reveal_([](const QString &path) { desktop::FileManager().reveal(path); })
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    const int side = pagePadding;
    column->setContentsMargins(side, int(topPadding), side, int(bottomPadding));
    buildHeader(content);
    buildControls(content);
    column->addStretch(1);
    setTransparentContent(*this, content, Qt::ScrollBarAsNeeded);

    // The box starts from the scene's state. Its handler listens to clicked, which setChecked()
    // does not emit, so this sends no toggle back.
    if (const auto *context = spatial.moduleAs<ContextModule>(Spatial::Slot::context))
        clippingPlane_->setChecked(context->clippingPlaneInstalled());
    if (media_) {
        // A recording may have begun before this page was made, and the signal alone would miss
        // it.
        isRecording_ = media_->isRecording();
        connect(media_, &MediaModule::recordingChanged, this, &CameraDrawerView::setRecording);
    }
    // The hub announces a change before making it: read it on the next turn.
    connect(&spatial_, &Spatial::changed, this, [this] { refreshLater_.request(); });
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, &CameraDrawerView::refresh);
    refresh();
}

KitButton *CameraDrawerView::cameraButton(PelmoxCameraType type) const
{
    for (std::size_t i = 0; i < cameraKinds.size(); ++i)
        if (cameraKinds[i].type == type)
            return cameraButtons_[i];
    return nullptr;
}

void CameraDrawerView::buildHeader(QWidget *content)
{
    auto *header = new QHBoxLayout;
    cameraName_ = new QLabel(content);
    cameraName_->setFont(
        typography::kernedFont(TextStyle::headline, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    header->addWidget(cameraName_);
    header->addStretch(1);
    for (std::size_t i = 0; i < cameraKinds.size(); ++i) {
        auto *button = new KitButton(drawerButtonStyle(Qt::black, Qt::black), content);
        button->setToolTip(QString::fromLatin1(cameraKinds[i].name));
        const PelmoxCameraType type = cameraKinds[i].type;
        connect(button, &KitButton::clicked, this, [this, type] {
            spatial_.event().send(E::SetCamera{type, std::nullopt, std::nullopt});
        });
        header->addWidget(button);
        cameraButtons_[i] = button;
    }
    header->addStretch(1);
    recordButton_ = new KitButton(drawerButtonStyle(Qt::black, Qt::black, rawValue(Fibonacci::large)), content);
    recordButton_->setToolTip(tr("Record the scene to a video"));
    connect(recordButton_, &KitButton::clicked, this, &CameraDrawerView::record);
    header->addWidget(recordButton_);
    // The cast relies on the constructor giving content a QVBoxLayout before this method runs.
    static_cast<QVBoxLayout *>(content->layout())->addLayout(header);
}

// Appends a slider to the page and files it under its Row value for later lookup. The order of
// calls therefore decides the place on the page, while row decides the slot in rows_. The
// callbacks read, write, caption and reset the value.
SliderRow *CameraDrawerView::addRow(Row row, QWidget *content, double min, double max, std::function<double()> read,
                                    std::function<void(double)> write, std::function<QString()> text,
                                    std::function<void()> reset)
{
    auto *slider = new SliderRow({min, max}, {std::move(read), std::move(write), std::move(text), std::move(reset)},
                                 content);
    content->layout()->addWidget(slider);
    rows_[std::size_t(row)] = slider;
    return slider;
}

// Creates the sliders and checkboxes. The lens sliders keep no value in the page: their callbacks
// read and write the scene's graph each time. Blades and clipping elevation keep theirs in a field
// of the page and send it as an event.
void CameraDrawerView::buildControls(QWidget *content)
{
    // The graph's lens bridges read absent without a rig: 0 and off.
    const auto graphValue = [this](std::optional<double> (SceneGraph::*read)() const) {
        return [this, read] { return (spatial_.graph().*read)().value_or(0); };
    };
    const auto graphWrite = [this](void (SceneGraph::*write)(double) const) {
        return [this, write](double value) {
            spatial_.modifyGraph([write, value](const SceneGraph &graph) { (graph.*write)(value); });
        };
    };
    const auto fieldOfView = graphValue(&SceneGraph::fieldOfView);
    const auto setFieldOfView = graphWrite(&SceneGraph::setFieldOfView);
    // The closures are captured by value because the row's callbacks outlive the locals of this
    // method.
    addRow(
        Row::fieldOfView, content, 10, 130, fieldOfView, setFieldOfView,
        [fieldOfView] { return tr("Field of View: ") + formatted("%.0f", fieldOfView()) + ringAbove; },
        [setFieldOfView] { setFieldOfView(defaultFieldOfView); });
    const auto exposure = graphValue(&SceneGraph::exposureOffset);
    const auto setExposure = graphWrite(&SceneGraph::setExposureOffset);
    addRow(
        Row::exposureOffset, content, -10, 10, exposure, setExposure,
        [exposure] { return tr("Exposure Offset: ") + formatted("%.1f", exposure()); },
        [setExposure] { setExposure(defaultExposureOffset); });

    depthOfField_ = new QCheckBox(tr("Depth of Field"), content);
    connect(depthOfField_, &QCheckBox::toggled, this, [this](bool on) {
        if (spatial_.graph().wantsDepthOfField().value_or(false) != on)
            spatial_.modifyGraph([on](const SceneGraph &graph) { graph.setWantsDepthOfField(on); });
    });
    content->layout()->addWidget(depthOfField_);

    const auto aperture = graphValue(&SceneGraph::fStop);
    const auto setAperture = graphWrite(&SceneGraph::setFStop);
    // The range 1e-19 to 0.22 reads as ƒ0.0 to ƒ22.0 in the caption, and a graph value of 0.028 as
    // ƒ2.8. The lower end stays just above zero.
    addRow(
        Row::aperture, content, 1e-19, 0.22, aperture, setAperture,
        [aperture] { return tr("Aperture: ƒ") + formatted("%.1f", aperture() * apertureLabelScale); },
        [setAperture] { setAperture(defaultAperture); });
    const auto focus = graphValue(&SceneGraph::focusDistance);
    const auto setFocus = graphWrite(&SceneGraph::setFocusDistance);
    addRow(
        Row::focusDistance, content, 0, 40, focus, setFocus,
        [focus] { return tr("Focus Distance: ") + formatted("%.1f", focus()) + QStringLiteral("m"); },
        [setFocus] { setFocus(defaultFocusDistance); });
    // The value is held as a double, but caption and event both cut off the fraction: 7.9 is shown
    // as 7 and sent as 7.
    addRow(
        Row::blades, content, 3, 16, [this] { return apertureBladeCount_; },
        [this](double count) {
            apertureBladeCount_ = count;
            sendBladeCount();
        },
        [this] { return tr("Aperture Blades: ") + QString::number(static_cast<long long>(apertureBladeCount_)); },
        [this] {
            apertureBladeCount_ = defaultBladeCount;
            sendBladeCount();
        });

    // On installs the clipping plane, off removes it.
    clippingPlane_ = new QCheckBox(tr("Clipping Plane"), content);
    // Uses clicked and not toggled: only a user's click may send the event, because it carries no
    // wanted state and a stray one would flip the plane.
    connect(clippingPlane_, &QCheckBox::clicked, this, [this](bool on) {
        spatial_.event().send(E::ToggleClippingPlane{});
        // Switching the plane on sends the elevation kept by the page after the toggle, for
        // instance 1200 set earlier; the default value is not sent.
        if (on && clippingPlaneElevation_ != defaultClippingElevation)
            sendClippingElevation();
        refresh();
    });
    content->layout()->addWidget(clippingPlane_);
    addRow(
        Row::clippingElevation, content, 0, 4000, [this] { return clippingPlaneElevation_; },
        [this](double elevation) {
            clippingPlaneElevation_ = elevation;
            sendClippingElevation();
        },
        [this] { return tr("Clipping Plane Elevation: ") + formatted("%.0f", clippingPlaneElevation_); },
        [this] {
            clippingPlaneElevation_ = defaultClippingElevation;
            sendClippingElevation();
        });
}

// The count lives in the page, so refresh() is called directly instead of waiting for the scene's
// changed signal.
void CameraDrawerView::sendBladeCount()
{
    spatial_.event().send(E::SetApertureBladeCount{static_cast<int>(apertureBladeCount_)});
    refresh();
}

void CameraDrawerView::sendClippingElevation()
{
    spatial_.event().send(E::SetClippingElevation{float(clippingPlaneElevation_)});
    refresh();
}

// One button with two meanings, chosen by isRecording_: stop and wait for the file, or ask for a
// folder and start. The flag is not touched here; it changes when the media module reports through
// setRecording().
void CameraDrawerView::record()
{
    if (isRecording_) {
        spatial_.event().send(E::EndRecording{});
        if (!media_)
            return;
        // The notice waits for the file; it outlives this page. A failure is the module's own notice.
        auto *pending = new QObject(&engine_);
        // The handler captures the engine and a copy of reveal_, not the page, which may be closed
        // before the file is written.
        connect(media_, &MediaModule::recordingSaved, pending,
                [engine = &engine_, reveal = reveal_, pending](const QString &path) {
                    engine->notify(renderSavedNotice(path, reveal));
                    // Deleting the context object drops both connections, so one stop gives at
                    // most one saved notice.
                    delete pending;
                });
        connect(media_, &MediaModule::recordingFailed, pending, [pending] { delete pending; });
        return;
    }
    // Nothing is recorded, and the button stays idle, until a folder is chosen.
    engine_.setFilePicker(
        FilePickerEvent::showFilePicker(OrvFileType::Kind::folder, tr("Select a destination to save the video render."),
                                        [spatial = QPointer<Spatial>(&spatial_)](const QList<QUrl> &urls) {
                                            // The scene may be gone when the folder is picked, and
                                            // an empty list starts nothing.
                                            if (spatial && !urls.isEmpty())
                                                spatial->event().send(E::RenderVideo{urls.first()});
                                        }));
}

void CameraDrawerView::setRecording(bool recording)
{
    isRecording_ = recording;
    refresh();
}

// Sets the page from the current state each time rather than tracking what changed, so scheme,
// scene and recording changes can all share this one call.
void CameraDrawerView::refresh()
{
    const ColorScheme scheme = shownScheme();
    const QColor low = app_palette::hierarchyLow().resolved(scheme);
    const QColor systemAccent = palette().color(QPalette::Highlight);
    const SceneGraph &graph = spatial_.graph();

    for (std::size_t i = 0; i < cameraKinds.size(); ++i) {
        const CameraKind &kind = cameraKinds[i];
        const bool selected = kind.type == graph.cameraType;
        KitButton *button = cameraButtons_[i];
        button->setButtonStyle(
            drawerButtonStyle(selected ? app_palette::blueAccent().resolved(scheme) : low, systemAccent));
        const QString icon = QString::fromLatin1(selected ? kind.selectedIcon : kind.icon);
        if (kind.art)
            button->setArt(icon, iconSide);
        else
            button->setSymbol(icon, iconSide);
        // A camera type missing from the table selects no button and leaves the previous name
        // standing.
        if (selected)
            cameraName_->setText(tr(kind.name));
    }
    setTextColour(*cameraName_, app_palette::hierarchyHigh().resolved(scheme));
    recordButton_->setButtonStyle(
        drawerButtonStyle(isRecording_ ? palette::dreamRed() : low, palette::dreamRed(), rawValue(Fibonacci::large)));
    recordButton_->setSymbol(isRecording_ ? QStringLiteral("record.circle.fill") : QStringLiteral("record.circle"),
                             iconSide);
    recordButton_->setAccessibleName(isRecording_ ? tr("Stop Recording") : tr("Record"));

    for (SliderRow *row : rows_)
        row->refresh();
    const bool depth = graph.wantsDepthOfField().value_or(false);
    {
        // Blocked so that setChecked() does not emit toggled and run the handler that writes to
        // the graph.
        const QSignalBlocker quiet(depthOfField_);
        depthOfField_->setChecked(depth);
    }
    // The lens rows that belong to depth of field show only while it is on. The loop variable
    // hides the method of the same name, hence this->row().
    for (Row row : {Row::aperture, Row::focusDistance, Row::blades})
        this->row(row)->setVisible(depth);
    // Follows the checkbox, not the scene, which is why a click on it must end in refresh().
    row(Row::clippingElevation)->setVisible(clippingPlane_->isChecked());
    for (QCheckBox *toggle : {depthOfField_, clippingPlane_})
        setTextColour(*toggle, app_palette::hierarchyHigh().resolved(scheme));
}

#include "moc_CameraDrawerView.cpp"
