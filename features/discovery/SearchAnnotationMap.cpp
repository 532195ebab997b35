/*
 * Turns search hits into map pins and opens a hit from its pin's callout. SearchAnnotation::of()
 * prepares the annotations, setAnnotations() makes the pins and records which hit each pin id
 * stands for, and open() looks the hit up again by that id. Pins and pinResults_ must therefore be
 * replaced together.
 */
#include "features/discovery/SearchAnnotationMap.h"

#include "features/discovery/SearchResultPlace.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "platform/runtime/ConsoleLog.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/FormControls.h"
#include "widgets/SelectLocationView.h"

#include <QVBoxLayout>

std::vector<SearchAnnotation> SearchAnnotation::of(const std::vector<SearchResult> &results)
{
    std::vector<SearchAnnotation> out;
    for (const SearchResult &result : results)
        if (const auto place = ::coordinate(result))
            out.push_back(
                {result, *place, QString::fromStdString(::title(result)), QString::fromStdString(::subtitle(result))});
    return out;
}

SearchAnnotationMap::SearchAnnotationMap(Network &network, QWidget *parent)
    : SearchAnnotationMap(network, SelectLocationView::storedMapSettings(), parent)
{
}

SearchAnnotationMap::SearchAnnotationMap(Network &network, const geo::MapSettings &settings, QWidget *parent)
    : QWidget(parent), network_(network), map_(new geo::MapView(settings))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(map_);
    connect(map_, &geo::MapView::pinSelected, this, [] { consoleLine(QStringLiteral("Did select")); });
    connect(map_, &geo::MapView::calloutButtonClicked, this, &SearchAnnotationMap::open);
}

void SearchAnnotationMap::setAnnotations(std::vector<SearchAnnotation> annotations)
{
    // An equal list returns early, which keeps the existing pins and does not move the map.
    if (annotations == annotations_)
        return;
    annotations_ = std::move(annotations);
    map_->removeAllPins();
    pinResults_.clear();
    // Resolved once per set of pins, from the scheme in force now.
    const QColor accent = app_palette::blueAccent().resolved(ColorSchemeProvider::shared().scheme());
    const geo::CalloutButton button{form_controls::symbolIcon(QString::fromLatin1(calloutSymbol), accent),
                                    QStringLiteral("view pin")};
    std::vector<geo::Coordinate> places;
    for (const SearchAnnotation &annotation : annotations_) {
        const auto id = map_->addPin(geo::Pin{annotation.coordinate, annotation.title.value_or(QString()),
                                              annotation.subtitle.value_or(QString()), button});
        pinResults_.emplace(id, annotation.searchResult);
        places.push_back(annotation.coordinate);
    }
    // With no places there is nothing to frame, so the map stays where it was.
    if (!places.empty())
        map_->showCoordinates(places);
}

void SearchAnnotationMap::open(geo::MapView::PinId id)
{
    consoleLine(QStringLiteral("Tapped"));
    // at() throws for an unknown id, so each pin added to this map needs its entry in pinResults_.
    network_.openSearchResult(pinResults_.at(id));
}

#include "moc_SearchAnnotationMap.cpp"
