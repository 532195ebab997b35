/*
 * Passes queries to the geocoder and publishes its answers through signals; results are replaced
 * in one private method, so resultsChanged accompanies each replacement.
 */
#include "widgets/MapSearchController.h"

#include "platform/map/Geocoder.h"

#include <QPointer>

MapSearchController::MapSearchController(geo::Geocoder &geocoder, QObject *parent)
    : QObject(parent), geocoder_(geocoder)
{
}

void MapSearchController::search(const QString &query, const geo::Region &region)
{
    // If a callback runs after the controller is gone, the guarded pointer is null by then and the
    // answer is dropped.
    QPointer<MapSearchController> self(this);
    geocoder_.search(
        query, region.isEmpty() ? std::nullopt : std::optional(region),
        [self](std::vector<geo::Place> places) {
            if (self)
                self->setResults(std::move(places));
        },
        [self](const QString &problem) {
            if (self)
                Q_EMIT self->searchFailed(problem);
        });
}

void MapSearchController::choose(std::size_t index)
{
    if (index >= results_.size())
        return;
    // Sent before the results are emptied, because the coordinate is read from them.
    Q_EMIT locationChosen(results_[index].coordinate);
    setResults({});
}

void MapSearchController::setResults(std::vector<geo::Place> results)
{
    results_ = std::move(results);
    Q_EMIT resultsChanged();
}

#include "moc_MapSearchController.cpp"
