/*
 * Turns the hub's furniture groups into a sideways strip of cells whose look follows the download
 * cache. A click on a cell's button asks the registry for the package, and the registry's finished
 * signal leads back into refresh. That method reads the cache again instead of keeping a flag, and
 * dragging asks the same question, so picture, button, cursor and drag cannot disagree for long.
 * The strip is rebuilt as a whole, and only when the groups differ from those last shown.
 */
#include "features/editing/FurnishDrawerView.h"

#include "features/editing/DragPayloads.h"

#include "features/editing/EditingStyle.h"

#include "session/DownloadRegistry.h"
#include "scene/Spatial.h"

#include "platform/http/WebUrl.h"
#include "platform/image/RemoteImage.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/SymbolView.h"
#include "ui-kit/Typography.h"

#include <QApplication>
#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Gives a value only for an address that parses and is a web one. An empty result disables the
// cell and keeps the address from reaching the registry.
std::optional<QUrl> webAddress(const std::string &address)
{
    const QUrl url = recordAddress(address);
    return url.isValid() && http::isWebURL(url) ? std::optional<QUrl>(url) : std::nullopt;
}


} // namespace

// Members are initialised in the header's order: item_ takes over the argument first, and model_
// and title_ then read item_, since the parameter has been moved from.
FurnitureCell::FurnitureCell(FurnitureData::Micro item, DownloadRegistry &registry, QWidget *parent)
    : QWidget(parent), item_(std::move(item)), registry_(registry), model_(webAddress(item_.modelURL)),
      picture_(new imaging::RemoteImage(this)), title_(new QLabel(QString::fromStdString(item_.title), this))
{
    picture_->setContentMode(imaging::RemoteImage::ContentMode::fill);
    picture_->setFixedSize(int(pictureSide), int(pictureSide));
    picture_->setCornerRadius(pictureSide / 2);
    picture_->setUrl(recordAddress(item_.imageURL));
    // refresh casts the picture's effect back to this type without a check, so it must be set
    // before the first refresh and not be replaced by another kind.
    picture_->setGraphicsEffect(new QGraphicsOpacityEffect(picture_));
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(
        typography::kernedFont(TextStyle::callout, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    setTextColour(*title_, app_palette::hierarchyLow().resolved(shownScheme()));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(picture_, 0, Qt::AlignLeft);
    column->addWidget(title_);

    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setToolTip(tr("Download"));
    auto *symbol = new QHBoxLayout(button);
    symbol->setContentsMargins(0, 0, 0, 0);
    auto *arrow = new SymbolView(QStringLiteral("arrow.down.circle"), buttonSide, Qt::white);
    // The arrow lies over the button; letting the mouse through makes the click reach the button.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    symbol->addWidget(arrow);
    button->setFixedSize(int(buttonSide), int(buttonSide));
    // The button is outside the layout and placed by hand: (39 - 24) / 2 = 7.5, cut to 7 pixels
    // from the left and the top.
    button->move(int((pictureSide - buttonSide) / 2), int((pictureSide - buttonSide) / 2));
    connect(button, &QToolButton::clicked, this, &FurnitureCell::download);
    button_ = button;

    setEnabled(canDownload());
    // The signal carries the url of any finished download, so each cell picks out its own. An
    // empty model_ equals no url, and a disabled cell therefore never reacts.
    connect(&registry_, &DownloadRegistry::finished, this, [this](const QUrl &url) {
        if (url == model_)
            refresh();
    });
    refresh();
}

bool FurnitureCell::isDownloaded() const
{
    return model_ && DownloadRegistry::isCached(*model_);
}

QString FurnitureCell::packageFile() const
{
    return isDownloaded() ? DownloadRegistry::cachedPath(*model_) : QString();
}

void FurnitureCell::download()
{
    // The callback is empty because the cell learns of the end through the finished signal
    // connected in the constructor.
    if (model_ && !isDownloaded())
        registry_.fetch(*model_, [](std::optional<QString>) {});
}

void FurnitureCell::refresh()
{
    const bool downloaded = isDownloaded();
    static_cast<QGraphicsOpacityEffect *>(picture_->graphicsEffect())
        ->setOpacity(downloaded ? 1 : notDownloadedOpacity);
    button_->setVisible(canDownload() && !downloaded);
    button_->raise();
    setCursor(downloaded ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void FurnitureCell::mousePressEvent(QMouseEvent *event)
{
    pressedAt_ = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void FurnitureCell::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is the sum of both axes: with a start distance of 10, a move of 6 right and 3
    // down counts 9 and starts nothing yet.
    if (!(event->buttons() & Qt::LeftButton) || !isDownloaded()
        || (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    auto *drag = new QDrag(this);
    // QDrag takes ownership of the data, hence the release.
    drag->setMimeData(drag_payload::furniture(packageFile()).release());
    drag->setPixmap(picture_->grab());
    drag->exec(Qt::CopyAction);
}

FurnishDrawerView::FurnishDrawerView(Spatial &spatial, DownloadRegistry &registry, QWidget *parent)
    : QScrollArea(parent), spatial_(spatial), registry_(registry)
{
    // Queued, so the cells are replaced from the event loop and not in the middle of the signal's
    // emission.
    connect(&spatial_, &Spatial::changed, this,
            [this] { QMetaObject::invokeMethod(this, &FurnishDrawerView::rebuild, Qt::QueuedConnection); });
    rebuild();
}

std::vector<FurnitureCell *> FurnishDrawerView::cells() const
{
    const QList<FurnitureCell *> found = widget() ? widget()->findChildren<FurnitureCell *>()
                                                  : QList<FurnitureCell *>{};
    return {found.begin(), found.end()};
}

void FurnishDrawerView::rebuild()
{
    // The widget check lets the first call through: before the catalogue arrives both sides are
    // empty and would compare equal.
    if (widget() && spatial_.furnitureGroups() == shown_)
        return;
    shown_ = spatial_.furnitureGroups();
    auto *strip = new QWidget;
    auto *row = new QHBoxLayout(strip);
    const auto empty = [](const FurnitureGroup &group) { return group.data.empty(); };
    // An absent catalogue gets no note, only a blank strip. A catalogue without groups does get
    // it, as all_of is true for an empty range.
    if (shown_ && std::all_of(shown_->begin(), shown_->end(), empty))
        row->addWidget(emptyCatalogueText(tr("There is no furniture to place yet.")), 1);
    // A group without items still gets its column, holding just the title.
    for (const FurnitureGroup &group : shown_.value_or(std::vector<FurnitureGroup>{})) {
        auto *column = new QVBoxLayout;
        column->addWidget(new QLabel(shownText(title(group.category))), 0, Qt::AlignLeft);
        auto *cells = new QHBoxLayout;
        for (const FurnitureData::Micro &item : group.data)
            cells->addWidget(new FurnitureCell(item, registry_));
        cells->addStretch(1);
        column->addLayout(cells);
        column->addStretch(1);
        row->addLayout(column);
    }
    row->addStretch(1);
    setTransparentContent(*this, strip, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded);
}

#include "moc_FurnishDrawerView.cpp"
