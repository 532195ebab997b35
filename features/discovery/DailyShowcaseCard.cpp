/*
 * Lays a sharp picture and a caption panel over a blurred copy of the same picture and acts as one
 * large button. A loaded picture and a resize both lead to blur(), which starts blurredCover() on
 * the thread pool when the picture or the pixel size is new. The finished copy comes back through
 * a watcher on the card's thread, is stored in blurred_ and is drawn by paintEvent() beneath
 * everything else. A generation counter makes sure that only the latest request is stored.
 */
#include "features/discovery/DailyShowcaseCard.h"

#include "features/discovery/CaptionBackdrop.h"
#include "features/discovery/DiscoveryText.h"
#include "features/discovery/LargeShowcaseCellView.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "widgets/BusinessCellView.h"

#include "platform/image/RemoteImage.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/ImageEffects.h"
#include "ui-kit/TeraButtonStyle.h"

#include <QFutureWatcher>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

using discovery_text::Look;

constexpr double pressCornerRadius = 1;
constexpr double captionSpace = rawValue(Fibonacci::small);
constexpr double captionSideSpace = rawValue(Fibonacci::xxLarge);

// The picture covering size (in pixels), cropped to it and blurred.
QImage blurredCover(const QImage &picture, QSize size, double radius)
{
    const qreal ratio = picture.devicePixelRatio();
    // Scaled until both sides cover the target, then cropped about the centre: a 400 x 300 picture
    // for a 1000 x 520 target becomes 1000 x 750 and loses 115 rows at the top and at the bottom.
    QImage cover = picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QRect crop(QPoint(), size);
    crop.moveCenter(cover.rect().center());
    cover = cover.copy(crop).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    cover.setDevicePixelRatio(ratio);
    effects::gaussianBlur(cover, radius, effects::Edges::clamp);
    return cover;
}

} // namespace

DailyShowcaseCard::DailyShowcaseCard(const Showcase::Global &showcase, Network &network, QWidget *parent)
    : KitButton(TeraButtonCellStyle(pressCornerRadius), parent), picture_(new imaging::RemoteImage(this)),
      caption_(new CaptionBackdrop(globalSmallCornerRadius, CaptionBackdrop::Corners::all, this))
{
    setFixedHeight(int(cardHeight));
    setAccessibleName(QString::fromStdString(showcase.micro.title));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The picture and the caption's parts let the mouse through, so that a click anywhere on them
    // reaches the button itself.
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture_->setContentMode(imaging::RemoteImage::ContentMode::fill);
    picture_->setUrl(LargeShowcaseCellView::pictureURL(showcase.micro));
    // The picture may arrive before or after the first resize; blur() returns early until it has
    // both a picture and a size.
    connect(picture_, &imaging::RemoteImage::loaded, this, &DailyShowcaseCard::blur);

    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    title_ = discovery_text::label(
        QString::fromStdString(showcase.micro.title),
        Look{typography::kernedFont(typography::systemFont(TextStyle::largeTitle, FontDesign::standard),
                                    FontWeight::regular, KerningLevel::narrow),
             app_palette::hierarchyHigh()});
    auto *label = discovery_text::label(
        tr("Showcase of the Day"),
        Look{typography::kernedFont(TextStyle::headline, FontDesign::standard, FontWeight::light, KerningLevel::narrow),
             app_palette::hierarchyLow()});
    auto *business = new BusinessCellView(showcase.business);
    business->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *column = new QVBoxLayout(caption_);
    const int inner = int(captionSpace);
    column->setContentsMargins(inner, inner, inner, inner);
    column->setSpacing(defaultSpacing);
    column->addWidget(title_);
    column->addWidget(label);
    column->addWidget(business);
    // The caption lies over the blurred copy, so it is repainted when that copy changes.
    connect(this, &DailyShowcaseCard::blurredCopyChanged, caption_, qOverload<>(&QWidget::update));

    // Without an id no handler is connected. With one, the handler keeps a copy of the id and a
    // weak pointer to the network, which may be gone by the time of a click.
    if (const std::optional<Uuid> id = showcase.micro.id)
        connect(this, &QAbstractButton::clicked, this, [network = QPointer(&network), id = *id] {
            if (network)
                network->fetchShowcase(id);
        });
}

QString DailyShowcaseCard::titleText() const
{
    return title_->text();
}

void DailyShowcaseCard::resizeEvent(QResizeEvent *event)
{
    KitButton::resizeEvent(event);
    picture_->setGeometry(0, int(globalPageTopPadding), width(), int(cardHeight - globalPageTopPadding));
    const int side = int(captionSideSpace + captionSpace);
    // The panel takes its natural size, up to the width left between the two side spaces; max()
    // keeps a very narrow card from giving a negative width.
    const QSize panel = caption_->sizeHint().boundedTo(QSize(std::max(0, width() - 2 * side), int(cardHeight)));
    // Placed from the bottom up, so a taller caption grows upwards and its lower edge stays
    // captionSpace above the card's.
    caption_->setGeometry(side, int(cardHeight - captionSpace) - panel.height(), panel.width(), panel.height());
    blur();
}

void DailyShowcaseCard::blur()
{
    const QImage front = picture_->currentFrame();
    // In device pixels: a card 800 points wide at a ratio of 2 needs a copy of 1600 x 1040.
    const QSize target = (QSizeF(size()) * devicePixelRatioF()).toSize();
    if (front.isNull() || target.isEmpty() || (target == blurredFor_ && front.cacheKey() == blurredSource_))
        return;
    // Recorded when the work starts, not when it ends, so a repeated call with the same picture
    // and size does not start a second blur.
    blurredFor_ = target;
    blurredSource_ = front.cacheKey();
    const quint64 generation = ++generation_;
    auto *watcher = new QFutureWatcher<QImage>(this);
    // Connected before setFuture(), so a task that finishes quickly cannot be missed.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // If a resize starts request 2 while request 1 is running, the result of 1 finds
        // generation_ at 2 and is dropped. The watcher is released before this test, in either
        // case.
        if (generation != generation_)
            return;
        blurred_ = watcher->result();
        ++blurs_;
        update();
        Q_EMIT blurredCopyChanged();
    });
    // The task gets copies of its arguments and touches no widget, as it must off the GUI thread.
    watcher->setFuture(QtConcurrent::run(blurredCover, front, target, blurRadius));
}

void DailyShowcaseCard::paintEvent(QPaintEvent *event)
{
    // The scope ends this painter before the base class paints on the same widget. Until a new
    // copy is ready, the earlier one is stretched to the current size.
    if (!blurred_.isNull()) {
        QPainter painter(this);
        painter.drawImage(QRectF(rect()), blurred_);
    }
    KitButton::paintEvent(event);
}

#include "moc_DailyShowcaseCard.cpp"
