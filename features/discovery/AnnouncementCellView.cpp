/*
 * Draws a feed card from two stacked children: the picture over the whole card and a caption band
 * on its bottom edge. The constructor fills both from the announcement once. After that
 * resizeEvent() places them by hand, since the card itself has no layout, and paintEvent() paints
 * a plain rounded card while the picture has no image.
 */
#include "features/discovery/AnnouncementCellView.h"

#include "features/discovery/CaptionBackdrop.h"
#include "features/discovery/DiscoveryText.h"

#include "platform/image/RemoteImage.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/FoundationExtensions.h"
#include "ui-kit/GlobalLayout.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

using discovery_text::Look;

QFont captionFont(const QFont &base, FontWeight weight)
{
    return typography::kernedFont(base, weight, KerningLevel::narrow);
}

} // namespace

// Later siblings lie on top, so the picture has to be created before the band or it would cover
// the caption. Members initialise in declaration order, which means picture_ must stay ahead of
// band_ in the header.
AnnouncementCellView::AnnouncementCellView(Announcement announcement, double cornerRadius, QWidget *parent)
    : QWidget(parent), announcement_(std::move(announcement)), cornerRadius_(cornerRadius),
      picture_(new imaging::RemoteImage(this)),
      band_(new CaptionBackdrop(cornerRadius, CaptionBackdrop::Corners::bottom, this))
{
    setFixedHeight(int(pictureHeight));
    // Mouse events pass through the picture, and likewise the band, to the card and on to whatever
    // holds it, so the whole card acts as one target.
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture_->setContentMode(imaging::RemoteImage::ContentMode::fill);
    picture_->setPurgeable(true);
    picture_->setCornerRadius(cornerRadius_);
    // An address that forms no URL, or not an http(s) one, leaves the card's colour in place.
    picture_->setUrl(QUrl(QString::fromStdString(announcement_.imageURL), QUrl::StrictMode));
    connect(picture_, &imaging::RemoteImage::loaded, this, &AnnouncementCellView::contentChanged);

    band_->setAttribute(Qt::WA_TransparentForMouseEvents);
    title_ = discovery_text::label(
        QString::fromStdString(announcement_.title),
        Look{captionFont(typography::systemFont(TextStyle::title, FontDesign::standard), FontWeight::regular),
             app_palette::hierarchyHigh(), textLines},
        band_);
    subtitle_ = discovery_text::label(
        QString::fromStdString(announcement_.subtitle),
        Look{captionFont(typography::systemFont(TextStyle::headline, FontDesign::standard), FontWeight::regular),
             app_palette::hierarchyLow(), textLines},
        band_);
    auto *texts = new QVBoxLayout(band_);
    texts->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
    texts->setSpacing(defaultSpacing);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    if (announcement_.createdDate) {
        // The count is taken as milliseconds since the epoch and shown in local time, so the day
        // can differ from the UTC one: 23:30 UTC on the 4th reads as the 5th in a zone one hour
        // ahead.
        const auto ms = announcement_.createdDate->timePoint().time_since_epoch().count();
        date_ = discovery_text::label(kit::monthDayString(QDateTime::fromMSecsSinceEpoch(ms).toLocalTime()),
                                      Look{typography::kernedFont(TextStyle::callout, FontDesign::standard,
                                                                  FontWeight::light, KerningLevel::narrow),
                                           app_palette::hierarchyLow()},
                                      band_);
        texts->addWidget(date_);
    }
}

QString AnnouncementCellView::titleText() const
{
    return title_->text();
}
QString AnnouncementCellView::subtitleText() const
{
    return subtitle_->text();
}
QString AnnouncementCellView::dateText() const
{
    return date_ ? date_->text() : QString();
}

void AnnouncementCellView::paintEvent(QPaintEvent *)
{
    // The card's colour while the picture loads or when it cannot.
    if (picture_->hasImage())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Resolved at each paint and not stored, so a repaint after a scheme change uses the new
    // colour.
    painter.setBrush(app_palette::bgOn().resolved(ColorSchemeProvider::shared().scheme()));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
}

// The band's layout is asked with the card's new width because the band itself still has its old
// size. A heightForWidth() of zero or less means the layout has no such height to give, and the
// size hint serves instead.
void AnnouncementCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    picture_->setGeometry(rect());
    // The band takes its own height for the full width and sits on the bottom edge.
    const int bandHeight = std::min(height(), band_->layout()->heightForWidth(width()) > 0
                                                  ? band_->layout()->heightForWidth(width())
                                                  : band_->sizeHint().height());
    // The height was capped at the card's own, so the top edge never goes negative: a band of 120
    // in a card of 320 starts at 200, and one that wants 400 gets 320 and starts at 0.
    band_->setGeometry(0, height() - bandHeight, width(), bandHeight);
}

#include "moc_AnnouncementCellView.cpp"
