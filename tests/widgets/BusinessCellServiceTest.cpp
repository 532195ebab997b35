/*
 * Runs business cells against a test service to see what the logo area shows after a failed and a
 * successful download. One cell asks for a picture answered with 404, a second for one answered
 * with 200, and the second's arrival marks the moment at which the first is judged.
 */
#include "platform/image/RemoteImage.h"
#include "records/BusinessMicro.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"
#include "widgets/BusinessCellView.h"
#include "tests/support/EncodedImage.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Both replies are built from the same red picture, so only the status sets them apart.
TestService::Reply png(int status)
{
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(QColor(220, 20, 20));
    return pngReply(image, status);
}

Business::Micro business(const QUrl &logo)
{
    Business::Micro micro;
    micro.displayName = "Harbor Lofts";
    micro.profilePicURL = logo.toString().toStdString();
    return micro;
}

} // namespace

TEST(BusinessCellService, AFailedDownloadKeepsTheBuildingSymbolAndALogoReplacesIt)
{
    TestService service;
    service.on("GET", "/missing.png", png(404));
    service.on("GET", "/logo.png", png(200));

    BusinessCellView failed(business(service.url("/missing.png")));
    failed.show();
    // Waits for the first request to reach the service before the second cell exists, which fixes
    // their order.
    ASSERT_TRUE(waitFor([&] { return service.requestCount() == 1; }));
    // Asked after the failed one, so it arrives after it.
    BusinessCellView loaded(business(service.url("/logo.png")));
    loaded.show();
    ASSERT_TRUE(waitFor([&] { return loaded.logo().hasImage(); }));
    // isVisibleTo looks at the placeholder's own state relative to the logo, whether or not the
    // window is on screen.
    EXPECT_FALSE(loaded.logo().placeholder()->isVisibleTo(&loaded.logo()));
    // Decoded for the 24-point circle: its centre shows the logo's colour.
    const QImage logo = loaded.logo().currentFrame();
    EXPECT_EQ(logo.size(), QSize(BusinessCellView::logoSide, BusinessCellView::logoSide) * loaded.devicePixelRatio());
    EXPECT_EQ(logo.pixelColor(logo.width() / 2, logo.height() / 2), QColor(220, 20, 20));

    EXPECT_FALSE(failed.logo().hasImage());
    EXPECT_TRUE(failed.logo().placeholder()->isVisibleTo(&failed.logo()));
}
