#pragma once

#include "records/SearchResult.h"

#include "foundation/Debounce.h"
#include "platform/map/Coordinate.h"
#include "platform/map/Region.h"

#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <vector>

class GeoSearchResultView;
class Network;
class QLabel;
namespace geo {
class MapView;
struct MapSettings;
} // namespace geo

// What the service finds around the map's centre, as round thumbnail pins. Half a second after the
// region last changed, the view asks GET /geo/search/<lat>,<lon> for the centre it then holds and
// shows the latest request's answer whole. Choosing a thumbnail shows that hit's card above it;
// the card opens the hit's page. Pin widgets exist only for hits in or near view.
class GeoSearchResultsView : public QWidget {
    Q_OBJECT
public:
    static constexpr Scheduler::Duration settleDelay{500};
    static const geo::Region startRegion;
    // Spans of the focus step: on the chosen hit, on the given place, on the user.
    static constexpr double chosenSpan = 0.1;
    static constexpr double focusSpan = 0.01;
    static constexpr double userSpan = 15;

    // Tiles as the stored map settings say.
    explicit GeoSearchResultsView(Network &network,
                                  std::optional<geo::Coordinate> initialFocusedLocation = std::nullopt,
                                  QWidget *parent = nullptr);
    // Tiles from settings; the settle delay runs on scheduler.
    GeoSearchResultsView(Network &network, std::optional<geo::Coordinate> initialFocusedLocation,
                         const geo::MapSettings &settings, Scheduler &scheduler, QWidget *parent = nullptr);

    geo::Region region() const { return region_; }
    // A region equal to the current one changes nothing.
    void setRegion(const geo::Region &region);

    const std::vector<SearchResult> &results() const { return results_; }
    const std::optional<SearchResult> &tappedResult() const { return tappedResult_; }
    void setTappedResult(std::optional<SearchResult> result);

    geo::MapView &map() const { return *map_; }
    // The pin of results()[index] while it is in or near view; null otherwise.
    GeoSearchResultView *pinAt(std::size_t index) const;
    std::size_t pinCount() const { return pins_.size(); }
    // "There are no items within your area.", shown while there are no results.
    QLabel *emptyText() const { return emptyText_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void focus();
    void mapRegionChanged(const geo::Region &shown);
    void requestNearby();
    void setResults(std::vector<SearchResult> results);
    // Makes pins that came near view and drops those that left.
    void updatePins();
    void addPin(std::size_t index);
    void removePin(std::size_t index);

    Network &network_;
    std::optional<geo::Coordinate> initialFocusedLocation_;
    geo::MapView *map_;
    QLabel *emptyText_;
    geo::Region region_ = startRegion;
    std::optional<double> shownZoom_;
    bool applyingRegion_ = false;
    std::vector<SearchResult> results_;
    std::vector<std::optional<geo::Coordinate>> places_; // of results_, read once per answer
    std::optional<SearchResult> tappedResult_;
    std::map<std::size_t, GeoSearchResultView *> pins_;
    Debounce<std::string> notices_;
    quint64 requests_ = 0; // the latest request; older answers are dropped
};
