#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"

#include "features/viewer/TourItemCard.h"
#include "tests/support/EncodedImage.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

int pixelsNear(const QImage &image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += pixel.alpha() > 200 && std::abs(pixel.red() - colour.red()) < 40
                     && std::abs(pixel.green() - colour.green()) < 40 && std::abs(pixel.blue() - colour.blue()) < 40;
        }
    return count;
}

// The stop's picture comes from its address after the cell first drew without it; the cell draws
// again with it, filling its square.
TEST(TourItemCellService, DrawsTheRemotePictureWhenItArrives)
{
    TestService service;
    const QColor red(220, 20, 20);
    for (const qreal ratio : {1.0, 2.0}) {
        // A picture of its own for each ratio: none is in the decoded-picture cache yet.
        const std::string path = "/stops/kitchen@" + std::to_string(int(ratio)) + ".png";
        service.on("GET", path, pictureReply(red, {300, 200}));
        TourItem stop;
        stop.title = "Kitchen";
        stop.imageURL = service.url(QString::fromStdString(path)).toString().toStdString();
        std::vector<QImage> drawn;
        TourItemCard card(stop, ratio, [&drawn](const QImage &image) { drawn.push_back(image); });
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(pixelsNear(drawn.front(), red), 0);
        ASSERT_TRUE(waitFor([&drawn] { return drawn.size() == 2; })) << ratio;
        // A square more than 100 points wide, its corners cut.
        EXPECT_GT(pixelsNear(drawn.back(), red), int(100 * 100 * ratio * ratio)) << ratio;
        EXPECT_LT(pixelsNear(drawn.back(), red), int(150 * 150 * ratio * ratio)) << ratio;
    }
}

} // namespace
