#pragma once

// Kept as a second way of showing search results on a map; nothing in the program uses it yet.

#include "records/SearchResult.h"

#include "platform/map/Coordinate.h"
#include "platform/map/MapView.h"

#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class Network;
namespace geo {
struct MapSettings;
}

// A search hit as a standard pin: where it stands and the two lines of its callout.
struct SearchAnnotation {
    SearchResult searchResult;
    geo::Coordinate coordinate;
    std::optional<QString> title;
    std::optional<QString> subtitle;

    // One annotation per hit that has a place, with the hit's title and subtitle.
    static std::vector<SearchAnnotation> of(const std::vector<SearchResult> &results);

    bool operator==(const SearchAnnotation &) const = default;
};

// Search hits as standard pins whose callout button ("info.circle.fill", "view pin") opens the hit.
// Selecting a pin prints "Did select", the button "Tapped".
class SearchAnnotationMap : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *calloutSymbol = "info.circle.fill";

    explicit SearchAnnotationMap(Network &network, QWidget *parent = nullptr);
    SearchAnnotationMap(Network &network, const geo::MapSettings &settings, QWidget *parent = nullptr);

    // Replaces the pins and shows them all when the annotations differ from those shown.
    void setAnnotations(std::vector<SearchAnnotation> annotations);
    const std::vector<SearchAnnotation> &annotations() const { return annotations_; }
    geo::MapView &map() const { return *map_; }

private:
    void open(geo::MapView::PinId id);

    Network &network_;
    geo::MapView *map_;
    std::vector<SearchAnnotation> annotations_;
    std::map<geo::MapView::PinId, SearchResult> pinResults_;
};
