#pragma once

#include "records/TourItem.h"
#include "scene/MainThreadCommands.h"

#include "foundation/Subject.h"
#include "platform/runtime/CoalescedCall.h"

#include <QWidget>

#include <optional>
#include <vector>

class KitButton;
class QLabel;
class SectionGrid;
class Spatial;
class TourItemCell;

// The drawer page of the tour: the current stop's title between a previous and a next button that
// step through the hub's tour with wrap-around, over a lazy grid of the stops' cells with the
// current one in the accent colour. The page moves nothing itself: each step is a goToTourItem
// command, and the page's current stop follows the tour module's (printing "Change" for each one it
// adopts); a highlighted location clears it. Without a tour the page is empty and ignores both.
class TourDrawerView : public QWidget {
    Q_OBJECT
public:
    static constexpr double minimumColumnWidth = 75;
    static constexpr double maximumColumnWidth = 102;
    static constexpr double gridBottomPadding = 60;
    static constexpr double stepIconWidth = 9;

    explicit TourDrawerView(Spatial &spatial, QWidget *parent = nullptr);
    ~TourDrawerView() override;

    const std::optional<TourItem> &currentTourItem() const { return currentTourItem_; }
    // Empty while there is no current stop.
    QString headerTitle() const;
    KitButton &previousButton() const { return *previous_; }
    KitButton &nextButton() const { return *next_; }
    const SectionGrid &grid() const { return *grid_; }
    // The cell of the stop at index; null while it is not built.
    TourItemCell *cell(int index) const;
    // A cell's title colour: the accent for the current stop, hierarchyMedium otherwise.
    QColor cellColor(const TourItem &stop) const;

    // The stop a step goes to from the current one (the first without one); none when the tour is
    // absent or empty, or the reference is not in it.
    static std::optional<TourItem> stepTarget(const std::optional<std::vector<TourItem>> &tour,
                                              const std::optional<TourItem> &reference, int direction);

private:
    void step(int direction);
    void adopt(std::optional<TourItem> stop);
    void clearCurrent();
    void followTour();
    void markCells();
    void applyScheme();

    Spatial &spatial_;
    std::optional<std::vector<TourItem>> tour_;
    std::optional<TourItem> currentTourItem_;
    QWidget *content_;
    KitButton *previous_;
    KitButton *next_;
    QLabel *title_;
    SectionGrid *grid_;
    MainThreadCommands commands_;
    SubscriptionSet subscriptions_;
    CoalescedCall followTourLater_{this, [this] { followTour(); }};
};
