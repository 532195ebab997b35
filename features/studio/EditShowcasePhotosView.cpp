/*
 * Builds a list of photos with star and share buttons laid over each one, and keeps it in step
 * with the editor. Clicks, drags and deletions change no photo data here: they are passed to the
 * editor, and refresh() then brings the outcome back into the view. refresh() compares image cache
 * keys with those it last showed and rebuilds the rows only when they differ, so stars_ and
 * shares_ hold one button per photo in the editor's order. A snapshot takes the same route, from
 * the scene through a callback into the editor.
 */
#include "features/studio/EditShowcasePhotosView.h"

#include "features/studio/ShowcaseEditor.h"
#include "features/studio/StudioStyle.h"

#include "session/Engine.h"

#include "scene/Spatial.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/VaroButtonStyle.h"
#include "widgets/FormButtonStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int rowHeight = 180;
constexpr double dimmedOpacity = 0.68;

// Full strength marks the featured photo's star; the other overlay buttons use the same accent at
// 68% opacity.
VaroButtonStyle overlayStyle(bool full, ColorScheme scheme)
{
    QColor accent = app_palette::highkey().resolved(scheme);
    if (!full)
        accent.setAlphaF(float(dimmedOpacity));
    return studio::clearRoundStyle(accent);
}

KitButton *overlayButton(const QString &symbol, bool full, const QString &name)
{
    auto *button = new KitButton(overlayStyle(full, ColorSchemeProvider::shared().scheme()));
    button->setSymbol(symbol, EditShowcasePhotosView::overlayIconSide);
    button->setLabelPadding(QMarginsF(defaultPadding, defaultPadding, defaultPadding, defaultPadding));
    button->setAccessibleName(name);
    return button;
}

// A photo fitted into the row with its aspect ratio, its corners rounded.
class FittedPhoto : public QWidget {
public:
    explicit FittedPhoto(QImage image) : image_(std::move(image)) {}

protected:
    // The image is scaled to the largest size that fits, centred vertically and kept at the left
    // edge. In a 360 by 180 widget a 400 by 100 image is drawn 360 by 90 with its top at 45. The
    // clip follows the drawn image, not the widget, so the rounded corners stay on the photo.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QSizeF size = QSizeF(image_.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF(0, (height() - size.height()) / 2), size);
        QPainterPath clip;
        clip.addRoundedRect(target, globalCornerRadius, globalCornerRadius);
        painter.setClipPath(clip);
        painter.drawImage(target, image_);
    }

private:
    QImage image_;
};

} // namespace

EditShowcasePhotosView::EditShowcasePhotosView(ShowcaseEditor &editor, Engine &engine, QWidget *parent)
    : QWidget(parent), editor_(editor), engine_(engine),
      snapshot_(formButton(FormButtonLabel::paddedIconAndText, tr("Snapshot"), QStringLiteral("camera.circle.fill"))),
      list_(new QListWidget)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        studio::kernedLabel(tr("Photos"), TextStyle::headline, FontWeight::regular, app_palette::hierarchyLow()));
    layout->addWidget(snapshot_, 0, Qt::AlignHCenter);
    connect(snapshot_, &QAbstractButton::clicked, this, &EditShowcasePhotosView::takeSnapshot);

    list_->setMinimumHeight(rowHeight * 2);
    studio::makeEditableList(
        *list_, [this] { rowsMoved(); }, [this](const std::vector<int> &rows) { editor_.removePhotos(rows); });
    layout->addWidget(list_, 1);
    studio::refreshOnChanges(this, editor_, [this] { refresh(); });
    refresh();
}

QListWidget *EditShowcasePhotosView::list() const
{
    // isHidden() reads the flag set by refresh(), so the answer does not depend on whether the
    // parent windows are on screen.
    return list_->isHidden() ? nullptr : list_;
}

KitButton *EditShowcasePhotosView::starButton(int row) const
{
    return row >= 0 && row < int(stars_.size()) ? stars_[std::size_t(row)] : nullptr;
}

KitButton *EditShowcasePhotosView::shareButton(int row) const
{
    return row >= 0 && row < int(shares_.size()) ? shares_[std::size_t(row)] : nullptr;
}

void EditShowcasePhotosView::takeSnapshot()
{
    Spatial *spatial = editor_.spatial();
    if (!spatial)
        return;
    // The callback holds the editor, not this view, so a still that arrives after the step has
    // been left is added all the same. If the editor has been destroyed by then, the image is
    // dropped.
    QPointer<ShowcaseEditor> editor(&editor_);
    spatial->event().send(SpatialEventBridge::TakeSnapshot{[editor](const QImage &image) {
        if (editor)
            editor->addPhoto(image);
    }});
}

void EditShowcasePhotosView::rowsMoved()
{
    // Each item carries the photo index it was built with, so reading the items from top to bottom
    // gives the new order in old indices. Dragging the last of three photos to the top yields 2,
    // 0, 1.
    std::vector<int> order;
    for (int row = 0; row < list_->count(); ++row)
        order.push_back(list_->item(row)->data(Qt::UserRole).toInt());
    editor_.reorderPhotos(order);
}

void EditShowcasePhotosView::refresh()
{
    const auto &images = editor_.images();
    list_->setHidden(!images);
    std::vector<qint64> keys;
    if (images)
        for (const QImage &image : *images)
            keys.push_back(image.cacheKey());
    // The featured key goes last, so a new choice also counts as a difference and the star symbols
    // get rebuilt. It is added even without photos, which makes the key list at least one long;
    // the first refresh therefore differs from the empty shown_ and builds the list.
    keys.push_back(editor_.featuredImage() ? editor_.featuredImage()->cacheKey() : 0);
    if (keys != shown_) {
        shown_ = std::move(keys);
        rebuildList();
    }
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    // With no photo list stars_ is empty, because losing a non-empty list shortens the keys and
    // forces a rebuild, so images is not dereferenced here. Colours are set again even when the
    // rows were kept, to match the current scheme.
    for (std::size_t i = 0; i < stars_.size(); ++i) {
        const bool featured = editor_.featuredImage() && (*images)[i].cacheKey() == editor_.featuredImage()->cacheKey();
        stars_[i]->setButtonStyle(overlayStyle(featured, scheme));
        shares_[i]->setButtonStyle(overlayStyle(false, scheme));
    }
}

void EditShowcasePhotosView::rebuildList()
{
    list_->clear();
    // The buttons belong to the row widgets that go with the cleared list, so both vectors must be
    // emptied along with it.
    stars_.clear();
    shares_.clear();
    if (!editor_.images())
        return;
    const std::vector<QImage> &images = *editor_.images();
    for (int i = 0; i < int(images.size()); ++i) {
        auto *item = new QListWidgetItem(list_);
        item->setData(Qt::UserRole, i);
        item->setSizeHint(QSize(0, rowHeight));
        list_->setItemWidget(item, photoRow(images[std::size_t(i)]));
    }
}

QWidget *EditShowcasePhotosView::photoRow(const QImage &image)
{
    auto *photo = new FittedPhoto(image);
    const bool featured = editor_.featuredImage() && image.cacheKey() == editor_.featuredImage()->cacheKey();
    auto *star = overlayButton(featured ? QStringLiteral("star.fill") : QStringLiteral("star"), featured,
                               tr("Feature"));
    auto *share = overlayButton(QStringLiteral("square.and.arrow.up"), false, tr("Share"));
    // The lambdas capture the image rather than its row number, so they still mean the same photo
    // after a drag. A QImage copy keeps its cache key while unmodified, which is what lets the
    // featured photo be recognised by key.
    connect(star, &QAbstractButton::clicked, this, [this, image] { editor_.setFeaturedImage(image); });
    connect(share, &QAbstractButton::clicked, this, [this, image] { engine_.share({ShareImage{image}}); });
    stars_.push_back(star);
    shares_.push_back(share);
    auto *overlay = new QVBoxLayout(photo);
    overlay->setContentsMargins(0, 0, 0, 0);
    overlay->addWidget(star, 0, Qt::AlignRight);
    overlay->addStretch();
    overlay->addWidget(share, 0, Qt::AlignRight);
    return photo;
}

#include "moc_EditShowcasePhotosView.cpp"
