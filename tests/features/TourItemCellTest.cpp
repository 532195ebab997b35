/*
 * Checks how a tour stop is drawn and what a click on its cell sends. The drawing tests build a
 * stop with a plain red snapshot, give it to TourItemCard and measure the image its callback
 * receives, counting pixels near that red at pixel ratios 1 and 2. TourItemCell is then asked
 * which kind of picture it chose, and clicked with and without a hub. Thresholds grow with the
 * square of the ratio, because the images are measured in device pixels.
 */
#include "features/viewer/TourItemCard.h"
#include "features/viewer/TourItemCell.h"
#include "features/viewer/TourStopImage.h"

#include "scene/Spatial.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using E = SpatialEventBridge;

// A missing address and an empty one are different inputs here, and both are tested. A null image
// leaves localImage unset, so the stop has no snapshot at all.
TourItem stop(std::optional<std::string> imageURL, QImage local = {})
{
    TourItem item;
    item.title = "Kitchen";
    item.imageURL = std::move(imageURL);
    if (!local.isNull())
        item.localImage = std::make_shared<TourStopImage>(std::move(local));
    return item;
}

// Smaller than the picture on the card, so the snapshot has to be scaled up to fill it.
QImage solid(QColor colour)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Pixels that are not fully transparent, and those close to the colour.
struct Coverage {
    int drawn = 0;
    int matching = 0;
};

// Without a colour, matching stays 0. A channel may differ by less than 40: against pure red,
// (220, 30, 30) matches and (210, 0, 0) does not. Beyond skipping clear pixels, alpha is not
// weighed, so a faint pixel of the right colour counts too.
Coverage coverage(const QImage &image, std::optional<QColor> colour = std::nullopt)
{
    Coverage c;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            ++c.drawn;
            if (colour && std::abs(pixel.red() - colour->red()) < 40 && std::abs(pixel.green() - colour->green()) < 40
                && std::abs(pixel.blue() - colour->blue()) < 40)
                ++c.matching;
        }
    return c;
}

TEST(TourItemCell, DrawsAloneAtCardSizeWithoutAHub)
{
    const struct {
        const char *what;
        TourItem item;
        TourItemCell::Picture picture;
    } cases[] = {
        {"no address, no snapshot: the turn symbol", stop(std::string()), TourItemCell::Picture::symbol},
        {"no address field at all", stop(std::nullopt), TourItemCell::Picture::symbol},
        {"a snapshot", stop(std::string(), solid(Qt::red)), TourItemCell::Picture::local},
        {"an address wins over a snapshot", stop("https://images.test/a.jpg", solid(Qt::red)),
         TourItemCell::Picture::remote},
        {"an address that is no URL is still the remote picture", stop("::not a url::"), TourItemCell::Picture::remote},
    };
    for (const qreal ratio : {1.0, 2.0}) {
        for (const auto &c : cases) {
            std::vector<QImage> pictures;
            TourItemCard card(c.item, ratio, [&pictures](const QImage &image) { pictures.push_back(image); });
            // The callback has run by the time the constructor returns, even for a remote address.
            // ASSERT is needed because front() follows.
            ASSERT_EQ(pictures.size(), 1u) << c.what << ": drawn once at once";
            const QImage &picture = pictures.front();
            // The size is in device pixels: a card at ratio 2 has twice the width and height.
            EXPECT_EQ(picture.size(), TourModule::cardSize * ratio) << c.what;
            EXPECT_EQ(picture.devicePixelRatio(), ratio);
            const Coverage all = coverage(picture);
            EXPECT_GT(all.drawn, 0) << c.what;
            EXPECT_LT(all.drawn, picture.width() * picture.height()) << c.what << ": the card's ground is clear";
            // At ratio 2 the snapshot must cover more than 100 × 100 × 4 = 40000 pixels. In the
            // other cases no red may appear, which also shows that a snapshot is not drawn in
            // place of a remote picture.
            if (c.picture == TourItemCell::Picture::local)
                EXPECT_GT(coverage(picture, QColor(Qt::red)).matching, int(100 * 100 * ratio * ratio)) << c.what;
            else
                EXPECT_EQ(coverage(picture, QColor(Qt::red)).matching, 0) << c.what;
        }
    }
    // The same choice seen through the widget, built without a hub.
    for (const auto &c : cases) {
        TourItemCell cell(c.item);
        EXPECT_EQ(cell.picture(), c.picture) << c.what;
        EXPECT_EQ(cell.titleText(), QStringLiteral("Kitchen"));
    }
}

// The picture is cut to a rounded square and glows beyond it, at either pixel ratio.
TEST(TourItemCell, ThePictureHasRoundedCornersAndAGlow)
{
    // The alpha limit keeps the translucent glow out of the square's measurement, while tinted
    // accepts faint pixels as long as red clearly leads.
    const auto red = [](QRgb pixel) { return qAlpha(pixel) > 200 && qRed(pixel) > 200 && qGreen(pixel) < 60; };
    const auto tinted = [](QRgb pixel) { return qAlpha(pixel) > 0 && qRed(pixel) > qGreen(pixel) + 20; };
    for (const qreal ratio : {1.0, 2.0}) {
        QImage picture;
        TourItemCard card(stop(std::string(), solid(Qt::red)), ratio,
                          [&picture](const QImage &image) { picture = image; });
        // The square the picture fills: the rows and columns holding its colour.
        QRect square;
        // Grows a bounding box from single pixels, starting with a null rect, which takes on the
        // first one.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (red(picture.pixel(x, y)))
                    square |= QRect(x, y, 1, 1);
        // Stops here if too little red was found, since the pixel reads below need a real square.
        ASSERT_GT(square.height(), int(100 * ratio)) << ratio;
        EXPECT_EQ(square.width(), square.height()) << ratio;
        // These are the corners of the bounding box, which a picture with square corners would
        // fill.
        for (const QPoint corner : {square.topLeft(), square.topRight(), square.bottomLeft(), square.bottomRight()})
            EXPECT_FALSE(red(picture.pixel(corner))) << ratio << ": corner " << corner.x() << "," << corner.y();
        EXPECT_TRUE(red(picture.pixel(square.center())));
        // The glow falls below the square (it is offset downwards), in the picture's colour.
        int glowing = 0;
        // Looks at a row two points below the square, along the middle half of its width to stay
        // clear of the rounded corners. For a square 120 wide at ratio 1 that is 59 pixels, of
        // which more than 30 must be tinted.
        for (int x = square.left() + square.width() / 4; x < square.right() - square.width() / 4; ++x)
            glowing += tinted(picture.pixel(x, square.bottom() + int(2 * ratio)));
        EXPECT_GT(glowing, square.width() / 4) << ratio;
    }
}

TEST(TourItemCell, AClickSendsTheStopOnlyThroughAHub)
{
    // A hub without modules is enough, as the click only has to reach the event stream.
    Spatial hub(Spatial::Modules{});
    std::vector<TourItem> sent;
    Subscription events = hub.event().subscribe([&sent](const E &value) {
        if (const auto *goTo = value.as<E::GoToTourItem>())
            sent.push_back(goTo->item);
    });
    const TourItem item = stop(std::string());

    TourItemCell withHub(item, &hub);
    withHub.resize(200, 240);
    withHub.show();
    QTest::mouseClick(&withHub, Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front(), item);

    // The same stop and the same click, but no hub: the count must stay at one.
    TourItemCell alone(item);
    alone.resize(200, 240);
    alone.show();
    QTest::mouseClick(&alone, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(sent.size(), 1u);
}

} // namespace
