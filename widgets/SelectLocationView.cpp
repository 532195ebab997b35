/*
 * Lets the user pick one coordinate on a map, by clicking it or by searching. Map clicks, chosen
 * search results and an initial location all end in dropPin, which replaces the pin and runs the
 * callback. The map reports its region, which is remembered and passed along with the next search.
 * The controller signals new results, and showResults then rebuilds the list from scratch. The map
 * lies outside the layout and is sized by hand, while the field and the list sit above it in the
 * overlay.
 */
#include "widgets/SelectLocationView.h"

#include "widgets/MapSearchController.h"

#include "service/account/InterfaceEngine.h"
#include "foundation/SettingsStore.h"
#include "platform/map/Geocoder.h"
#include "platform/map/MapView.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/BlurView.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/TeraButtonStyle.h"
#include "ui-kit/Typography.h"
#include "ui-kit/VaroTextFieldStyle.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int rowPadding = 5;

QLabel *line(const QString &text, TextStyle style, FontWeight weight, const DynamicColor &color)
{
    auto *label = new QLabel(text);
    label->setFont(typography::kernedFont(style, FontDesign::standard, weight, KerningLevel::narrow));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.resolved(ColorSchemeProvider::shared().scheme()));
    label->setPalette(palette);
    // The labels cover much of the row; without this they, not the button below, would be the
    // target of a click.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Name, then street and "city state" when the place has an address.
KitButton *resultRow(const geo::Place &place)
{
    auto *row = new KitButton(TeraButtonCellStyle(globalSmallCornerRadius));
    auto *lines = new QVBoxLayout(row);
    lines->setContentsMargins(rowPadding, rowPadding, rowPadding, rowPadding);
    lines->setSpacing(0);
    lines->addWidget(line(QString::fromStdString(place.name), TextStyle::headline, FontWeight::regular,
                          app_palette::hierarchyHigh()));
    if (const auto &address = place.postalAddress) {
        lines->addWidget(line(QString::fromStdString(address->street), TextStyle::body, FontWeight::light,
                              app_palette::hierarchyLow()));
        lines->addWidget(line(QString::fromStdString(address->city + " " + address->state), TextStyle::body,
                              FontWeight::light, app_palette::hierarchyLow()));
    }
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return row;
}

// The result list: as tall as its rows, shrinking to nothing when the picker has less room.
class ResultList : public QWidget {
public:
    ResultList(QWidget *rows, QWidget *parent) : QWidget(parent), rows_(rows)
    {
        // Maximum makes the size hint the upper limit and lets the layout shrink the list down to
        // the minimum hint of 0. With rows 300 high and room for 200, the list gets 200 and the
        // rows scroll inside it.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    }
    QSize sizeHint() const override { return {0, rows_->sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

private:
    // Sits inside the scroll area, which the layout squeezes; asking the rows themselves gives
    // their full height.
    QWidget *rows_;
};

} // namespace

geo::MapSettings SelectLocationView::storedMapSettings()
{
    // The loader receives a lookup function and reads each setting it wants through it, by key.
    return geo::MapSettings::load([](const QString &key) { return SettingsStore::shared().string(key); });
}

// Members are initialised in the order the class declares them, so geocoder_ must stay ahead of
// controller_, which dereferences it. map_ is created before fieldBox_ because later siblings are
// stacked on top; swapped, the map would cover the field.
SelectLocationView::SelectLocationView(std::optional<geo::Coordinate> existingLocation, Callback selectedLocation,
                                       InterfaceEngine &engine, const geo::MapSettings &settings, QWidget *parent)
    : QWidget(parent), selectedLocation_(std::move(selectedLocation)), engine_(engine),
      geocoder_(new geo::Geocoder(settings, this)), controller_(new MapSearchController(*geocoder_, this)),
      map_(new geo::MapView(settings, this)), fieldBox_(new QWidget(this)), field_(new QLineEdit)
{
    ClipEffect::apply(*map_, globalCornerRadius);
    connect(map_, &geo::MapView::regionChanged, this, [this](const geo::Region &region) { region_ = region; });
    connect(map_, &geo::MapView::clicked, this, &SelectLocationView::dropPin);

    field_->setPlaceholderText(tr("search"));
    VaroTextFieldStyle{TextStyle::headline, FontWeight::regular,
                       app_palette::hierarchyMedium().resolved(ColorSchemeProvider::shared().scheme())}
        .apply(*field_);
    // Text and region are read when Return is pressed, so the search uses the region the map
    // reported last.
    connect(field_, &QLineEdit::returnPressed, this, [this] { controller_->search(field_->text(), region_); });

    auto *fieldLayout = new QVBoxLayout(fieldBox_);
    fieldLayout->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
    fieldLayout->addWidget(field_);

    // Over the map, top down: the padded field, then the list (while there are results) as tall as its rows
    // while the picker has room. A layout, so that the list moves down whenever the field grows.
    overlay_ = new QVBoxLayout(this);
    overlay_->setSizeConstraint(QLayout::SetNoConstraint); // the embedding screen sizes the picker
    overlay_->setContentsMargins(0, 0, 0, 0);
    overlay_->setSpacing(defaultSpacing);
    overlay_->addWidget(fieldBox_);
    // The stretch takes the height left over, which keeps the field at the top and the list no
    // taller than its rows.
    overlay_->addStretch(1);

    connect(controller_, &MapSearchController::resultsChanged, this, &SelectLocationView::showResults);
    connect(controller_, &MapSearchController::locationChosen, this, &SelectLocationView::dropPin);
    connect(controller_, &MapSearchController::searchFailed, this, [this](const QString &problem) {
        engine_.notify(NotificationItem{tr("Search Failed"),
                                        problem,
                                        QStringLiteral("exclamationmark.triangle.fill"),
                                        std::nullopt,
                                        NotificationItem::NotificationType::error,
                                        {}});
    });

    // Comes last because dropPin needs the map. The callback therefore runs inside the
    // constructor, before the caller holds a pointer to the picker.
    if (existingLocation)
        dropPin(*existingLocation);
}

std::optional<geo::Coordinate> SelectLocationView::pinnedCoordinate() const
{
    if (!pin_)
        return std::nullopt;
    // pin_ is only the map's identifier for the pin; the coordinate is read back from the map, and
    // the result is empty when the map has no such pin.
    const geo::Pin *pin = map_->pin(*pin_);
    return pin ? std::optional(pin->coordinate) : std::nullopt;
}

// The old pin goes first, so that the map holds at most one pin from this picker. The callback
// runs last: when it asks for pinnedCoordinate, it already gets the new place.
void SelectLocationView::dropPin(const geo::Coordinate &coordinate)
{
    if (pin_)
        map_->removePin(*pin_);
    pin_ = map_->addPin(geo::Pin{coordinate, {}, {}, std::nullopt});
    map_->showCoordinates({coordinate});
    if (selectedLocation_)
        selectedLocation_(coordinate);
}

void SelectLocationView::showResults()
{
    if (list_) {
        overlay_->removeWidget(list_);
        list_->hide();
        // Deferred, so that a rebuild set off by a click on a row does not destroy that row while
        // its signal is still being delivered. Until the deletion happens, the old list is hidden
        // and out of the layout.
        list_->deleteLater();
        list_ = nullptr;
    }
    const auto &results = controller_->results();
    if (!results.empty()) {
        auto *rows = new QWidget;
        auto *rowsLayout = new QVBoxLayout(rows);
        rowsLayout->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
        rowsLayout->setSpacing(0);
        for (std::size_t i = 0; i < results.size(); ++i) {
            KitButton *row = resultRow(results[i]);
            // The index points into the results this list was built from, so the rows have to be
            // rebuilt whenever the results change. With the controller as context, the connection
            // ends when it is destroyed.
            connect(row, &QAbstractButton::clicked, controller_, [this, i] { controller_->choose(i); });
            rowsLayout->addWidget(row);
        }

        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Hides the bars only; rows that do not fit can still be scrolled.
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(rows);
        // Has to follow setWidget, which switches background filling on for the widget it is
        // given.
        rows->setAutoFillBackground(false); // the blur shows through

        // The rows over the blur, both filling the list; the list as tall as its rows at most.
        list_ = new ResultList(rows, this);
        auto *layers = new QStackedLayout(list_);
        // StackAll keeps both layers visible, where the default mode would show just the current
        // one. Making the scroll area current raises it above the blur, so it receives the clicks.
        layers->setStackingMode(QStackedLayout::StackAll);
        layers->addWidget(new BlurView);
        layers->addWidget(scroll);
        layers->setCurrentWidget(scroll);
        ClipEffect::apply(*list_, globalCornerRadius);
        // Index 1 lies between the field and the stretch.
        overlay_->insertWidget(1, list_);
        // A child created while its parent is already visible starts hidden.
        list_->show();
    }
}

void SelectLocationView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The overlay layout does not know the map, so nothing else would resize it.
    map_->setGeometry(rect());
}

#include "moc_SelectLocationView.cpp"
