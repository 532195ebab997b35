#pragma once

#include "features/studio/StudioFolders.h"

#include "session/EngineViewModes.h"
#include "session/ModelData.h"

#include "records/Business.h"
#include "records/Showcase.h"

#include "foundation/Subject.h"
#include "foundation/coding/Uuid.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <array>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class Engine;
class ModelFileImport;
class Network;
class ShowcasePublication;
class Spatial;

// The studio's view model: the showcase record being created or edited, the model files picked for import, the
// photos, snapshots and PDF gathered in the wizard, the current step, and the publication. It drives the
// application's shared scene hub. Lives on the main thread; changed() follows every change of its state.
class ShowcaseEditor : public QObject {
    Q_OBJECT
public:
    // What the studio edits: an existing showcase, or a new one of a business.
    struct Edit {
        Uuid showcaseID;
    };
    struct Create {
        Business::Micro fromBusiness;
    };
    using EditMode = std::variant<Edit, Create>;

    // The wizard steps, in order.
    enum class Mode { spatial, tour, photos, pdf, metadata, geospatial, publish };
    static constexpr std::array<Mode, 7> allModes{Mode::spatial,  Mode::tour,       Mode::photos, Mode::pdf,
                                                  Mode::metadata, Mode::geospatial, Mode::publish};
    static QString title(Mode mode);

    struct StepStatus {
        bool complete = false;
        QString message;
    };

    // Which picked item a file-picker answer is.
    enum class ImportTarget { obj, mtl, texturesFolder };

    // Create mode empties the shared scene; edit mode requests the showcase.
    ShowcaseEditor(EditMode editMode, Engine &engine, Network &network, QObject *parent = nullptr);
    ~ShowcaseEditor() override;

    const EditMode &editMode() const { return editMode_; }
    bool isCreating() const { return std::holds_alternative<Create>(editMode_); }
    Network *network() const;
    Engine *engine() const;
    Spatial *spatial() const;

    const std::optional<Showcase::Global> &showcase() const { return showcase_->value(); }
    void setShowcase(std::optional<Showcase::Global> showcase);
    // The record as the scene's drawer binds to it: what the drawer's pages write is the editor's record.
    const engine::Loader<Showcase::Global> &showcaseBinding() const { return showcase_; }
    const ModelData &modelData() const { return modelData_; }
    void setModelUnits(ModelUnit units);
    void setGroundPlaneOffset(double offset);
    const std::optional<ModelData> &addedModelData() const { return addedModelData_; }
    const std::optional<QImage> &featuredImage() const { return featuredImage_; }
    void setFeaturedImage(std::optional<QImage> image);
    const std::optional<std::vector<QImage>> &images() const { return images_; }
    // Puts the photos in a new order, given as their present positions (a drag in the list); any other list of
    // positions is ignored.
    void reorderPhotos(const std::vector<int> &order);
    // Removing the featured photo clears the featured choice.
    void removePhotos(const std::vector<int> &indexes);
    const std::optional<QImage> &snapshotImage() const { return snapshotImage_; }
    void clearSnapshotImage();
    const std::optional<QString> &pdfFileURL() const { return pdfFileURL_; }
    void setPdfFileURL(std::optional<QString> path);

    Mode mode() const { return mode_; }
    void setMode(Mode mode);

    StepStatus stepStatus(Mode step) const;
    // No model added yet, or the added model's three files are the selection's.
    bool addedModelMatchesSelection() const;
    // "Add Model" is offered: all three files chosen, none being copied, the scene not loading, and a selection other
    // than the model added last (or none added yet).
    bool canAddModel() const;

    // Copies the first picked item into the model folder on the bulk workers (replacing an earlier copy of the same
    // name, removing the earlier selection's copy) and stores it once the copy is in place. A failed copy is shown
    // and leaves the item unset; a cancelled one leaves the earlier selection. Ignored while the item's copy runs.
    void importModelFile(const QList<QUrl> &picked, ImportTarget target);
    // The item's running copy, null when none runs.
    ModelFileImport *runningImport(ImportTarget target) const { return imports_[std::size_t(target)].get(); }
    bool importing() const;
    // Loads the selection into the scene; the scene module reads and converts the files on its worker threads.
    void addModelToScene();
    // Records a stop from the current camera: a snapshot (also a photo) and then the stop itself.
    void addTourItem(const QString &title);
    void addPhoto(const QImage &image);

    // The studio's screen gives the shared scene up to another page: the tour built there is kept for its return.
    void leaveScene();
    // The studio's screen is back after another page used the shared scene: the studio's model and tour return to
    // it, and it takes the current step's mode again. Nothing on the studio's first showing.
    void returnToScene();

    // Starts the publication of the road the edit mode and selection choose; ignored while one runs.
    void publish();
    bool publishing() const { return publication_ != nullptr; }

Q_SIGNALS:
    void changed();
    // A publication ended: posted, or stopped after its failure was shown.
    void publicationFinished(bool posted);

private:
    void loadShowcase();
    void syncSpatialWithMode();
    std::optional<QString> &field(ImportTarget target);
    void finishImport(ImportTarget target, const std::optional<studio::CopyFailure> &failure);
    void notify(const QString &message);
    // Applies the featured-image rule for a new photo.
    void offerAsFeatured(const QImage &image);
    void appendImage(const QImage &image);
    void finishPublication(bool posted);
    // Puts the studio's model in the scene: the published one being edited, or the one added here (converted then).
    void loadOwnModel();

    EditMode editMode_;
    QPointer<Network> network_;
    QPointer<Engine> engine_;
    QPointer<Spatial> spatial_;
    engine::Loader<Showcase::Global> showcase_ = std::make_shared<NetworkLoader<Showcase::Global>>();
    ModelData modelData_;
    std::optional<ModelData> addedModelData_;
    std::optional<QImage> featuredImage_;
    std::optional<std::vector<QImage>> images_;
    std::optional<QImage> snapshotImage_;
    std::optional<QString> pdfFileURL_;
    Mode mode_ = Mode::spatial;
    // While another page has the shared scene: the studio's tour, put back on return.
    struct LeftScene {
        std::optional<std::vector<TourItem>> tour;
    };
    std::optional<LeftScene> leftScene_;
    // Until the model put back on return is in the scene: its units go to it then.
    Subscription returningModel_;
    std::unique_ptr<ShowcasePublication> publication_;
    std::array<std::unique_ptr<ModelFileImport>, 3> imports_;
};
