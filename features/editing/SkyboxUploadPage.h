#pragma once

#include <QWidget>

#include <functional>

class AssetCreator;
class Engine;
class KitButton;
class Network;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class Spatial;

namespace imaging {
class RemoteImage;
}

// The environment drawer's form for a new sky: the sky and lighting pictures (shown on the scene at
// once), a snapshot of the scene as the catalogue picture, title, category, visibility and owner.
// "Create Skybox" asks for confirmation, then creates the sky through the creator; on success the
// catalogue reloads and `created` runs (the drawer goes back to its catalogue).
class SkyboxUploadPage : public QWidget {
    Q_OBJECT
public:
    static constexpr double bottomPadding = 80;
    static constexpr double thumbnailSide = 120;

    SkyboxUploadPage(AssetCreator &creator, Spatial &spatial, Engine &engine, Network &network,
                     std::function<void()> created, QWidget *parent = nullptr);

    KitButton *backgroundPicker() const { return backgroundPicker_; }
    KitButton *lightingPicker() const { return lightingPicker_; }
    QLineEdit *titleField() const { return title_; }
    QToolButton *categoryMenu() const { return category_; }
    QToolButton *visibilityMenu() const { return visibility_; }
    QWidget *ownerRow() const { return ownerRow_; }
    QComboBox *ownerPicker() const { return owner_; }
    KitButton *snapshotButton() const { return snapshot_; }
    KitButton *createButton() const { return create_; }
    QLabel *titlePrompt() const { return prompt_; }
    QLabel *thumbnail() const { return thumbnail_; }

private:
    enum class Slot { background, lighting };
    void pick(Slot slot);
    void confirm();
    void refresh();
    void refreshOwners();
    void applyScheme();

    AssetCreator &creator_;
    Spatial &spatial_;
    Engine &engine_;
    Network &network_;
    std::function<void()> created_;
    QWidget *panel_;
    KitButton *backgroundPicker_;
    KitButton *lightingPicker_;
    QLineEdit *title_;
    QToolButton *category_;
    QToolButton *visibility_;
    QWidget *ownerRow_;
    imaging::RemoteImage *ownerPicture_;
    QComboBox *owner_;
    KitButton *snapshot_;
    QLabel *thumbnail_;
    KitButton *create_;
    QLabel *prompt_;
};
