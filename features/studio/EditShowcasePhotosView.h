#pragma once

#include <QImage>
#include <QWidget>

#include <vector>

class Engine;
class KitButton;
class QListWidget;
class ShowcaseEditor;

// The photos step: "Snapshot" adds a still of the scene to the photos; each photo can be starred as the featured
// image, shared, reordered by dragging and deleted (deleting the featured photo clears the choice).
class EditShowcasePhotosView : public QWidget {
    Q_OBJECT
public:
    static constexpr double overlayIconSide = 24; // Fibonacci::large

    EditShowcasePhotosView(ShowcaseEditor &editor, Engine &engine, QWidget *parent = nullptr);

    KitButton *snapshotButton() const { return snapshot_; }
    // Null while the editor has no photo list.
    QListWidget *list() const;
    KitButton *starButton(int row) const;
    KitButton *shareButton(int row) const;

    void takeSnapshot();

private:
    void rowsMoved();
    void refresh();
    void rebuildList();
    QWidget *photoRow(const QImage &image);

    ShowcaseEditor &editor_;
    Engine &engine_;
    KitButton *snapshot_;
    QListWidget *list_;
    std::vector<qint64> shown_; // cache keys of the listed photos, and of the featured one last
    std::vector<KitButton *> stars_;
    std::vector<KitButton *> shares_;
};
