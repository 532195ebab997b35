#pragma once

#include "records/TourItem.h"

#include <QWidget>

#include <vector>

class KitButton;
class QLabel;
class QLineEdit;
class QListWidget;
class ShowcaseEditor;

// The tour step: an entry card that records a stop from the current camera under a typed title (the card shows
// the latest snapshot), and the hub's tour below it, reordered by dragging (one tour change per move) and pruned
// with Delete or a row's context menu.
class EditShowcaseTourView : public QWidget {
    Q_OBJECT
public:
    static constexpr double snapshotSide = 120;
    static constexpr double thumbnailSide = 68;

    explicit EditShowcaseTourView(ShowcaseEditor &editor, QWidget *parent = nullptr);

    QLineEdit *titleField() const { return titleField_; }
    KitButton *addButton() const { return addButton_; }
    QLabel *snapshot() const { return snapshot_; }
    // Null while the hub has no tour.
    QListWidget *list() const;

    void addWaypoint();
    // Removes the stops in those rows only (one tour change).
    void deleteRows(const std::vector<int> &rows);

private:
    void rowsMoved();
    void refresh();
    void rebuildList();

    ShowcaseEditor &editor_;
    QLineEdit *titleField_;
    KitButton *addButton_;
    QLabel *snapshot_;
    QListWidget *list_;
    std::vector<TourItem> shown_;
};
