/*
 * Shows search results as pins on a map and asks for new ones when the map's centre or zoom
 * changes. A move by the user arrives in mapRegionChanged(), one made by the code goes through
 * setRegion(); both store region_ and push a notice, which leads to requestNearby() and then
 * setResults(). results_, places_ and the keys of pins_ share one index, so they have to change
 * together. Pins exist only for results on or near the visible map, and applyingRegion_ keeps the
 * code's own moves from being taken for the user's.
 */
#include "features/discovery/GeoSearchResultsView.h"

#include "features/discovery/GeoSearchResultView.h"
#include "features/discovery/SearchResultPlace.h"

#include "session/CoordinateString.h"
#include "session/Engine.h"
#include "session/Network.h"
#include "platform/map/MapView.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/PreviewMode.h"
#include "ui-kit/Typography.h"
#include "widgets/SelectLocationView.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QStackedLayout>

namespace {

// How far beyond the map's edges pins are kept, in points: a pin with its card still reaches in.
constexpr double pinReach = GeoSearchResultView::maximumWidth;

QLabel *emptyLabel()
{
    auto *label = new QLabel(QObject::tr("There are no items within your area."));
    label->setFont(typography::kernedFont(typography::systemFont(TextStyle::body, FontDesign::standard),
                                          FontWeight::thin, KerningLevel::narrow));
    const auto colour = [label](ColorScheme scheme) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, app_palette::hierarchyLow().resolved(scheme));
        label->setPalette(palette);
    };
    colour(ColorSchemeProvider::shared().scheme());
    // The label is the context object, so the connection ends when the label is destroyed.
    QObject::connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, label, colour);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

const geo::Region GeoSearchResultsView::startRegion{{40.7608, -111.891}, {20.0, 20.0}};

GeoSearchResultsView::GeoSearchResultsView(Network &network, std::optional<geo::Coordinate> initialFocusedLocation,
                                           QWidget *parent)
    : GeoSearchResultsView(network, initialFocusedLocation, SelectLocationView::storedMapSettings(), Scheduler::main(),
                           parent)
{
}

GeoSearchResultsView::GeoSearchResultsView(Network &network, std::optional<geo::Coordinate> initialFocusedLocation,
                                           const geo::MapSettings &settings, Scheduler &scheduler, QWidget *parent)
    : QWidget(parent), network_(network), initialFocusedLocation_(initialFocusedLocation),
      map_(new geo::MapView(settings)), emptyText_(emptyLabel()),
      notices_(
          settleDelay, [this](const std::string &) { requestNearby(); }, scheduler)
{
    auto *stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(map_);
    stack->addWidget(emptyText_);
    // Raised over the map, which is the current widget of the stack; the label lets the mouse
    // through, so the map can still be used beneath it.
    emptyText_->raise();
    connect(map_, &geo::MapView::regionChanged, this, &GeoSearchResultsView::mapRegionChanged);
}

void GeoSearchResultsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimized window is
    // restored; the map then stays where the user left it.
    if (event->spontaneous())
        return;
    {
        // Reports the map sends during the call are not taken as moves. The inner scope restores
        // the flag before focus() runs.
        const QScopedValueRollback applying(applyingRegion_, true);
        map_->setRegion(region_);
    }
    focus();
}

// Picks the first target that is available: the tapped result, the location given at construction,
// then the user's valid position. A tapped result without coordinates falls through to the next
// choice, and with no target at all the region stays as it is.
void GeoSearchResultsView::focus()
{
    if (tappedResult_) {
        if (const auto place = coordinate(*tappedResult_)) {
            setRegion({*place, {chosenSpan, chosenSpan}});
            return;
        }
    }
    if (initialFocusedLocation_) {
        setRegion({*initialFocusedLocation_, {focusSpan, focusSpan}});
        return;
    }
    if (const auto &location = network_.userLocation(); location && location->coordinate().isValid()) {
        const QGeoCoordinate user = location->coordinate();
        setRegion({{user.latitude(), user.longitude()}, {userSpan, userSpan}});
    }
}

void GeoSearchResultsView::setRegion(const geo::Region &region)
{
    if (sameRegion(region, region_))
        return;
    // Stored before the map is told, so that a report arriving during the call is compared with
    // the new centre.
    region_ = region;
    {
        const QScopedValueRollback applying(applyingRegion_, true);
        map_->setRegion(region);
    }
    // Pushed here because mapRegionChanged() returns early while applyingRegion_ is set.
    notices_.push(coordinateString(region_.center));
}

void GeoSearchResultsView::mapRegionChanged(const geo::Region &shown)
{
    // Runs for each report, even one that is no move: a resize can also bring pins into reach or
    // out of it.
    updatePins();
    // The map shows a region at its own size: a resize keeps centre and zoom and asks nothing, and the
    // first region it reports is the one it was given.
    const double zoom = map_->zoom();
    // The first report finds shownZoom_ empty and is no move. After that, the same centre with
    // zoom 10 and 10 is no move, while 10 and 11 is one.
    const bool moved = shownZoom_ && (!sameCoordinate(shown.center, region_.center) || zoom != *shownZoom_);
    // Updated before the return, so a zoom set by the code becomes the value that the next report
    // is compared with.
    shownZoom_ = zoom;
    if (applyingRegion_ || !moved)
        return;
    region_ = shown;
    notices_.push(coordinateString(region_.center));
}

void GeoSearchResultsView::requestNearby()
{
    // Preview mode calls no service.
    if (isPreviewMode())
        return;
    const auto url = network_.serviceURL(
        QStringLiteral("/geo/search/") + QString::fromStdString(coordinateString(region_.center)), {});
    if (!url)
        return;
    // Counted only once a request is really sent, so a call that stops earlier does not invalidate
    // an answer still under way.
    const quint64 request = ++requests_;
    network_.jsonDataTask<std::vector<SearchResult>>(
        *url, network_.token(), QStringLiteral("GET"), std::nullopt,
        [self = QPointer<GeoSearchResultsView>(this), request](std::vector<SearchResult> found) {
            // If request 2 goes out before 1 is answered, the answer to 1 no longer matches
            // requests_ and is dropped. The weak pointer covers a view destroyed in the meantime.
            if (self && request == self->requests_)
                self->setResults(std::move(found));
        });
}

void GeoSearchResultsView::setResults(std::vector<SearchResult> results)
{
    // The old pins go first, because their keys are indexes into the old results_.
    while (!pins_.empty())
        removePin(pins_.begin()->first);
    results_ = std::move(results);
    places_.clear();
    places_.reserve(results_.size());
    // A result without coordinates still gets an empty entry, which keeps both vectors on the same
    // index.
    for (const SearchResult &result : results_)
        places_.push_back(coordinate(result));
    emptyText_->setVisible(results_.empty());
    updatePins();
}

void GeoSearchResultsView::setTappedResult(std::optional<SearchResult> result)
{
    tappedResult_ = std::move(result);
    for (const auto &[index, pin] : pins_) {
        // With no tapped result this is false for each pin, so all cards are hidden. Pins made
        // later get the same test in addPin().
        const bool chosen = tappedResult_ == pin->content();
        pin->setCardShown(chosen);
        if (chosen)
            pin->raise();
    }
}

GeoSearchResultView *GeoSearchResultsView::pinAt(std::size_t index) const
{
    const auto it = pins_.find(index);
    return it == pins_.end() ? nullptr : it->second;
}

void GeoSearchResultsView::updatePins()
{
    // For a map of 800 x 600 this reaches from -320 to 1120 across and from -320 to 920 down.
    const QRectF near = QRectF(map_->rect()).adjusted(-pinReach, -pinReach, pinReach, pinReach);
    for (std::size_t i = 0; i < results_.size(); ++i) {
        // A result without a place never gets a pin; a pin that exists and is still wanted is left
        // untouched.
        const bool wanted = places_[i] && near.contains(map_->pointFor(*places_[i]));
        if (wanted && !pins_.contains(i))
            addPin(i);
        else if (!wanted && pins_.contains(i))
            removePin(i);
    }
}

// Needs a result that has a place and no pin yet, as checked by updatePins(). The chosen state is
// applied here too, so a pin that left the area and comes back shows its card again.
void GeoSearchResultsView::addPin(std::size_t index)
{
    auto *pin = new GeoSearchResultView(results_[index]);
    connect(pin, &GeoSearchResultView::thumbnailClicked, this, [this, pin] { setTappedResult(pin->content()); });
    connect(pin, &GeoSearchResultView::cardClicked, this, [this, pin] { network_.openSearchResult(pin->content()); });
    const bool chosen = tappedResult_ == pin->content();
    pin->setCardShown(chosen);
    map_->addAnchoredWidget(pin, *places_[index], {0.5, 0.5});
    if (chosen)
        pin->raise();
    pins_.emplace(index, pin);
}

// The index must have a pin; there is no test for a missing one. The pin leaves pins_ and the map
// at once, though the widget itself lives a little longer.
void GeoSearchResultsView::removePin(std::size_t index)
{
    const auto it = pins_.find(index);
    GeoSearchResultView *pin = it->second;
    pins_.erase(it);
    map_->removeAnchoredWidget(pin);
    // Later: the pin may be the one delivering a click.
    pin->deleteLater();
}

#include "moc_GeoSearchResultsView.cpp"
