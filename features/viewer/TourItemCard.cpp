/*
 * Renders a tour stop's cell offscreen into an image and passes it to a callback, once during
 * construction and again whenever the cell reports that its picture arrived.
 */
#include "features/viewer/TourItemCard.h"

#include "features/viewer/TourItemCell.h"

#include <QLayout>

TourItemCard::TourItemCard(const TourItem &stop, qreal pixelRatio, TourModule::Drawn drawn)
    : cell_(std::make_unique<TourItemCell>(stop)), pixelRatio_(pixelRatio), drawn_(std::move(drawn))
{
    // Laid out as a window that is never mapped: nothing on screen, nothing inside the scene view.
    cell_->setAttribute(Qt::WA_DontShowOnScreen);
    cell_->setFixedSize(TourModule::cardSize);
    cell_->show();
    cell_->layout()->activate();
    connect(cell_.get(), &TourItemCell::pictureArrived, this, [this] { drawn_(draw()); });
    drawn_(draw());
}

TourItemCard::~TourItemCard() = default;

QImage TourItemCard::draw() const
{
    QImage image(TourModule::cardSize * pixelRatio_, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the cell still paints in logical units, and its paint code reads this
    // ratio to compose a picture of matching sharpness.
    image.setDevicePixelRatio(pixelRatio_);
    image.fill(Qt::transparent);
    cell_->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TourModule::CardPainter TourItemCard::painter()
{
    // The returned handle owns the card, so dropping the last copy destroys the cell and ends the
    // redraws.
    return [](const TourItem &stop, qreal pixelRatio, TourModule::Drawn drawn) -> std::shared_ptr<void> {
        return std::make_shared<TourItemCard>(stop, pixelRatio, std::move(drawn));
    };
}

#include "moc_TourItemCard.cpp"
