/*
 * Keeps one place and one instant and turns a change of either into an event for the scene. A pick
 * on the map, an edit of the date and the page's appearance all enter updateSunPosition with the
 * lookup switched on. The geocoder's answer goes to applyPlace, which calls updateSunPosition
 * again with the lookup switched off; that flag is what stops the two from calling each other
 * forever.
 */
#include "features/editing/GeospatialSunPage.h"

#include "features/editing/EditingStyle.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "scene/Spatial.h"
#include "widgets/DateTimeZoneEdit.h"
#include "widgets/SelectLocationView.h"

#include "platform/map/Geocoder.h"
#include "platform/map/Place.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/Palette.h"
#include "ui-kit/Typography.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

constexpr int placeNameLines = 2;

NotificationItem geospatialError()
{
    NotificationItem item;
    item.headline = QStringLiteral("Geospatial Error");
    item.message = QStringLiteral("Please select a location or enable current location before selecting a date and "
                                  "time for geospatial sun simulation.");
    item.iconImage = QStringLiteral("mappin.and.ellipse");
    item.accentColor = palette::dreamRed();
    item.notificationType = NotificationItem::NotificationType::error;
    return item;
}

} // namespace

// selectedDate_ is declared before dateEdit_, so it is already set when the editor is made from
// it. The picker starts without a place and reports picks back through selectLocation.
GeospatialSunPage::GeospatialSunPage(Spatial &spatial, Engine &engine, Network &network,
                                     const geo::MapSettings &mapSettings, QWidget *parent)
    : QWidget(parent), spatial_(spatial), engine_(engine), network_(network),
      geocoder_(new geo::Geocoder(mapSettings, this)), selectedDate_(QDateTime::currentDateTimeUtc()),
      placeName_(new QLabel(this)), dateEdit_(new DateTimeZoneEdit(selectedDate_, this)),
      locationView_(new SelectLocationView(
          std::nullopt, [this](const geo::Coordinate &coordinate) { selectLocation(coordinate); }, engine, mapSettings,
          this))
{
    placeName_->setTextFormat(Qt::PlainText);
    placeName_->setWordWrap(true);
    placeName_->setFont(
        typography::kernedFont(TextStyle::body, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    // Caps the wrapped name at two lines: a line spacing of 20 gives a height of 40.
    placeName_->setMaximumHeight(QFontMetrics(placeName_->font()).lineSpacing() * placeNameLines);

    // The date sits at the header's trailing end, over the place name.
    auto *header = new QGridLayout;
    const int side = pagePadding;
    header->setContentsMargins(side, 0, side, 0);
    header->addWidget(placeName_, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    header->addWidget(dateEdit_, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(header);
    column->addWidget(locationView_, 1);

    // An edit changes the instant only; the place is worked out afresh in the update.
    connect(dateEdit_, &DateTimeZoneEdit::instantEdited, this, [this](const QDateTime &instant) {
        selectedDate_ = instant;
        updateSunPosition(true);
    });
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, &GeospatialSunPage::applyScheme);
    applyScheme();
}

GeospatialSunPage::~GeospatialSunPage() = default;

void GeospatialSunPage::selectLocation(const geo::Coordinate &coordinate)
{
    selectedLocation_ = coordinate;
    updateSunPosition(true);
}

void GeospatialSunPage::updateSunPosition(bool reverseGeocode)
{
    // A picked place wins over the user's location. Missing and invalid user coordinates both
    // count as having no place.
    std::optional<geo::Coordinate> place = selectedLocation_;
    if (!place)
        if (const std::optional<QGeoCoordinate> &user = network_.userCoordinates(); user && user->isValid())
            place = geo::Coordinate{user->latitude(), user->longitude()};
    if (!place) {
        engine_.notify(geospatialError());
        return;
    }
    // Sent before the lookup, so the sun moves without waiting for the geocoder.
    spatial_.event().send(SpatialEventBridge::PositionSun{place->latitude, place->longitude, selectedDate_});
    if (!reverseGeocode)
        return;
    // Only the newest pass's lookup is taken.
    const quint64 pass = ++pass_;
    // If picks A and B start passes 4 and 5, the answer for A finds pass_ at 5 and is dropped,
    // even when it arrives last. An empty answer leaves the name and zone shown as they were.
    geocoder_->reverse(*place, [this, pass](std::vector<geo::Place> places) {
        if (pass == pass_ && !places.empty())
            applyPlace(places.front());
    });
}

void GeospatialSunPage::applyPlace(const geo::Place &place)
{
    // A place without a name clears the label, so the previous place's name does not linger.
    locationName_ = place.name.empty() ? std::nullopt : std::optional<QString>(QString::fromStdString(place.name));
    placeName_->setText(locationName_.value_or(QString()));
    std::optional<QTimeZone> zone;
    // A zone name Qt does not know gives an invalid QTimeZone and is treated like a missing one.
    if (place.timeZone)
        if (const QTimeZone named(QByteArray::fromStdString(*place.timeZone)); named.isValid())
            zone = named;
    dateEdit_->setTimeZone(zone);
    updateSunPosition(false);
}

// The colour is resolved for one scheme, so it has to be set again at each scheme change; the
// constructor's call covers the first.
void GeospatialSunPage::applyScheme()
{
    setTextColour(*placeName_, app_palette::hierarchyHigh().resolved(shownScheme()));
}

#include "moc_GeospatialSunPage.cpp"
