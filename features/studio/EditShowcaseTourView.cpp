/*
 * Builds the tour step's widgets and keeps them in step with the editor and its spatial object.
 * User actions go out as calls to the editor, or as a whole new tour given to setTour(). In the
 * other direction refresh() compares the spatial object's tour with shown_, the copy the rows were
 * built from, and has the list rebuilt when they differ. The index stored in each row points into
 * shown_, so rebuildList() replaces the copy and the rows together.
 */
#include "features/studio/EditShowcaseTourView.h"

#include "features/studio/ShowcaseEditor.h"
#include "features/studio/StudioStyle.h"
#include "features/viewer/TourStopImage.h"

#include "platform/image/RemoteImage.h"
#include "scene/Spatial.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/VaroTextFieldStyle.h"
#include "widgets/FormButtonStyle.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double rowSymbolSide = 20;
constexpr int titlePadding = 9; // Fibonacci::small
constexpr int originalIndexRole = Qt::UserRole;

// Prefers a non-empty remote URL, then the stop's local snapshot, then a symbol. The widget is
// returned without a parent; the layout in tourRow() gives it one.
QWidget *thumbnail(const TourItem &stop, qreal devicePixelRatio)
{
    const int side = int(EditShowcaseTourView::thumbnailSide);
    if (stop.imageURL && !stop.imageURL->empty()) {
        auto *remote = new imaging::RemoteImage;
        remote->setContentMode(imaging::RemoteImage::ContentMode::fill);
        remote->setCornerRadius(globalCornerRadius);
        // Strict parsing turns a malformed address into an invalid QUrl, where the default mode
        // would try to repair it.
        remote->setUrl(QUrl(QString::fromStdString(*stop.imageURL), QUrl::StrictMode));
        remote->setFixedSize(side, side);
        return remote;
    }
    auto *label = new QLabel;
    // A dynamic_cast of a null pointer gives null, so a stop with no local image and one with
    // another kind of image both end up with the symbol.
    if (const auto *local = dynamic_cast<const TourStopImage *>(stop.localImage.get())) {
        label->setFixedSize(side, side);
        label->setPixmap(studio::roundedSquare(local->image(), side, globalCornerRadius, devicePixelRatio));
    } else {
        studio::showSymbol(*label, QStringLiteral("arrow.triangle.turn.up.right.circle.fill"), rowSymbolSide,
                           app_palette::hierarchyLow().resolved(ColorSchemeProvider::shared().scheme()));
    }
    return label;
}

QWidget *tourRow(const TourItem &stop, qreal devicePixelRatio)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(thumbnail(stop, devicePixelRatio), 0, Qt::AlignTop);
    auto *title = studio::kernedLabel(QString::fromStdString(stop.title), TextStyle::headline, FontWeight::semibold,
                                      app_palette::hierarchyMedium());
    title->setContentsMargins(titlePadding, titlePadding, titlePadding, titlePadding);
    layout->addWidget(title, 0, Qt::AlignTop);
    if (stop.description)
        layout->addWidget(studio::kernedLabel(QString::fromStdString(*stop.description), TextStyle::body,
                                              FontWeight::regular, app_palette::hierarchyLow()),
                          0, Qt::AlignTop);
    layout->addStretch();
    // The row widget lies over its list item and would otherwise take the mouse events that the
    // list needs for selecting, dragging and the context menu. The attribute covers the row's
    // children too.
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}

} // namespace

EditShowcaseTourView::EditShowcaseTourView(ShowcaseEditor &editor, QWidget *parent)
    : QWidget(parent), editor_(editor), titleField_(new QLineEdit),
      addButton_(
          formButton(FormButtonLabel::paddedIconAndText, tr("Add Waypoint"), QStringLiteral("plus.circle.fill"))),
      snapshot_(new QLabel), list_(new QListWidget)
{
    auto *entry = new QWidget;
    auto *entryRow = new QHBoxLayout(entry);
    entryRow->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->addWidget(studio::kernedLabel(tr("Add Tour Waypoint"), TextStyle::title3, FontWeight::light,
                                          app_palette::hierarchyMedium()));
    titleField_->setPlaceholderText(tr("Enter Title"));
    titleField_->setAccessibleName(tr("Waypoint Title"));
    // The style carries an already resolved colour, so it is built again for each scheme passed
    // in.
    studio::followScheme(titleField_, [this](ColorScheme scheme) {
        VaroTextFieldStyle{TextStyle::title, FontWeight::regular, app_palette::hierarchyHigh().resolved(scheme)}.apply(
            *titleField_);
    });
    column->addWidget(titleField_);
    column->addWidget(addButton_, 0, Qt::AlignLeft);
    entryRow->addLayout(column, 1);
    snapshot_->setFixedSize(int(snapshotSide), int(snapshotSide));
    entryRow->addWidget(snapshot_, 0, Qt::AlignVCenter);
    // Each change of the text runs refresh(), since the add button is shown only while there is a
    // title.
    connect(titleField_, &QLineEdit::textChanged, this, &EditShowcaseTourView::refresh);
    connect(titleField_, &QLineEdit::returnPressed, this, &EditShowcaseTourView::addWaypoint);
    connect(addButton_, &QAbstractButton::clicked, this, &EditShowcaseTourView::addWaypoint);

    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setMinimumHeight(int(thumbnailSide) * 3);
    studio::makeEditableList(
        *list_, [this] { rowsMoved(); }, [this](const std::vector<int> &rows) { deleteRows(rows); });
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        const int row = list_->indexAt(point).row();
        // A point outside the items gives an invalid index, whose row is -1, so empty space opens
        // no menu.
        if (row < 0)
            return;
        QMenu menu(this);
        connect(menu.addAction(tr("Delete")), &QAction::triggered, this, [this, row] { deleteRows({row}); });
        // A list reports the request's position in viewport coordinates, hence the mapping from
        // there. exec() returns once the menu has closed, which lets the menu live on the stack.
        menu.exec(list_->viewport()->mapToGlobal(point));
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new studio::StudioCard(entry));
    layout->addWidget(list_, 1);
    studio::refreshOnChanges(this, editor_, [this] { refresh(); });
    refresh();
}

QListWidget *EditShowcaseTourView::list() const
{
    // isHidden() tells only whether the list itself was hidden, as refresh() does without a tour.
    // The list is therefore still returned while the page around it is off screen.
    return list_->isHidden() ? nullptr : list_;
}

void EditShowcaseTourView::addWaypoint()
{
    const QString title = titleField_->text();
    // Return calls this directly even while the button is hidden, so the empty title is refused
    // here. The title is copied first because the field is cleared before it is used.
    if (title.isEmpty())
        return;
    // Cleared first: the new stop's snapshot may arrive before addTourItem returns, and the card shows it.
    editor_.clearSnapshotImage();
    titleField_->clear();
    editor_.addTourItem(title);
}

// Row numbers are positions in the spatial object's tour. Repeated or out-of-range numbers do no
// harm: with four stops, {1, 3, 3, 9} keeps stops 0 and 2.
void EditShowcaseTourView::deleteRows(const std::vector<int> &rows)
{
    Spatial *spatial = editor_.spatial();
    if (!spatial || !spatial->tour())
        return;
    std::vector<TourItem> kept;
    for (int row = 0; row < int(spatial->tour()->size()); ++row)
        if (std::find(rows.begin(), rows.end(), row) == rows.end())
            kept.push_back((*spatial->tour())[std::size_t(row)]);
    // Equal sizes mean that no row matched, and the tour is then not set at all.
    if (kept.size() != spatial->tour()->size())
        spatial->setTour(std::move(kept));
}

// Turns the list's order after a drag into a new tour. With A, B, C shown and C dragged to the
// top, the rows carry the indexes 2, 0, 1, which gives C, A, B. The new tour differs from shown_,
// so the next refresh() rebuilds the rows and numbers them 0, 1, 2 again.
void EditShowcaseTourView::rowsMoved()
{
    Spatial *spatial = editor_.spatial();
    // If the tour was changed elsewhere since the rows were built, their indexes no longer
    // describe it, and the move is dropped.
    if (!spatial || !spatial->tour() || *spatial->tour() != shown_)
        return;
    std::vector<TourItem> tour;
    for (int row = 0; row < list_->count(); ++row)
        tour.push_back(shown_[std::size_t(list_->item(row)->data(originalIndexRole).toInt())]);
    spatial->setTour(std::move(tour));
}

void EditShowcaseTourView::refresh()
{
    addButton_->setVisible(!titleField_->text().isEmpty());
    if (const auto &image = editor_.snapshotImage()) {
        snapshot_->setPixmap(studio::roundedSquare(*image, snapshotSide, globalCornerRadius, devicePixelRatioF()));
        snapshot_->show();
    } else {
        snapshot_->hide();
    }
    const Spatial *spatial = editor_.spatial();
    // Only a missing tour hides the list; an empty one leaves it visible.
    list_->setHidden(!spatial || !spatial->tour());
    // refresh() also runs on each keystroke and resize-independent editor change, so the
    // comparison keeps the rows, and with them the selection, while the tour is unchanged.
    if (spatial && spatial->tour() && *spatial->tour() != shown_)
        rebuildList();
}

// Requires a spatial object with a tour, which refresh() has checked; both are dereferenced here
// unguarded.
void EditShowcaseTourView::rebuildList()
{
    shown_ = *editor_.spatial()->tour();
    list_->clear();
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        auto *item = new QListWidgetItem(list_);
        item->setData(originalIndexRole, int(i));
        QWidget *row = tourRow(shown_[i], devicePixelRatioF());
        // The item has no text of its own, so its height has to come from the widget laid over it.
        item->setSizeHint(row->sizeHint());
        list_->setItemWidget(item, row);
    }
}

#include "moc_EditShowcaseTourView.cpp"
