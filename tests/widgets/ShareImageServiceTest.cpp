/*
 * Checks an image view that offers sharing and address printing only once its picture has loaded.
 * A local service delivers a generated PNG, optionally delayed, or a 404, and the fixture's loader
 * keeps its cache in a temporary folder. After loading, the tests inspect the menu, the fitted
 * frame, the engine's share sheet and the text written to standard output.
 */
#include "tests/support/QtWait.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestService.h"

#include "session/Engine.h"
#include "platform/image/RemoteImageLoader.h"
#include "widgets/ShareImageView.h"
#include "tests/support/EncodedImage.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage picture()
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    // A half-width line in a second colour makes the picture uneven, so a mirrored or blank result
    // wouldn't compare equal.
    for (int x = 0; x < 60; ++x)
        image.setPixelColor(x, 10, QColor(250, 200, 30));
    return image;
}

TestService::Reply png(std::chrono::milliseconds delay = {})
{
    auto reply = pngReply(picture());
    reply.delay = delay;
    return reply;
}

QStringList menuTexts(ShareImageView &view)
{
    std::unique_ptr<QMenu> menu(view.createContextMenu());
    QStringList texts;
    // The view returns no menu at all when there is nothing to offer, which becomes an empty list
    // here.
    if (menu)
        for (QAction *action : menu->actions())
            texts << action->text();
    return texts;
}

} // namespace

class ShareImageServiceTest : public ::testing::Test {
protected:
    TestService service;
    Engine engine{nullptr};
    // Declared before the loader so that the folder outlives the cache that uses it.
    QTemporaryDir cache;
    imaging::RemoteImageLoader loader{imaging::ImageCache(cache.path())};

    // Waits until the loader has answered for url: the view's own request is answered at the same time.
    void waitForAnswer(const QUrl &url)
    {
        // The callback sets this for a failure too, since it accepts an absent result. That lets
        // the helper serve addresses that never give an image.
        bool answered = false;
        QObject context;
        loader.load(url, &context, [&](const std::optional<QByteArray> &) { answered = true; });
        ASSERT_TRUE(waitFor([&] { return answered; }));
    }
};

TEST_F(ShareImageServiceTest, NoUrlOrAFailedDownloadOffersNoMenu)
{
    service.on("GET", "/missing.png", TestService::Reply::json("{}", 404));
    // Covers an empty address, a download answered with 404, and a local file address.
    const QUrl urls[] = {QUrl(), service.url(QStringLiteral("/missing.png")),
                         QUrl(QStringLiteral("file:///usr/share/pixmaps/debian-logo.png"))};
    for (const QUrl &url : urls) {
        ShareImageView view(url, engine, loader);
        view.resize(300, 200);
        view.show();
        waitForAnswer(url);
        EXPECT_TRUE(view.image().isNull()) << url.toString().toStdString();
        EXPECT_EQ(view.createContextMenu(), nullptr) << url.toString().toStdString();
    }
    EXPECT_EQ(service.requestCount(), 1u); // only the http address was fetched
}

TEST_F(ShareImageServiceTest, MenuOnlyAfterLoadThenShareAndPrintURL)
{
    // The 300 ms delay leaves time to see the view without a menu before the picture arrives.
    service.on("GET", "/room.png", png(std::chrono::milliseconds(300)));
    const QUrl url = service.url(QStringLiteral("/room.png"));
    ShareImageView view(url, engine, loader);
    view.resize(300, 300);
    view.show();
    EXPECT_TRUE(menuTexts(view).isEmpty());
    QSignalSpy loaded(&view, &ShareImageView::loaded);
    // Waits for the view's own signal, so the menu is read after the view has taken the image.
    ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }));
    EXPECT_EQ(menuTexts(view), (QStringList{QStringLiteral("Share"), QStringLiteral("Print URL")}));

    // The picture is fitted: its frame has the image's aspect ratio, centred.
    const QWidget *image = view.findChild<QWidget *>();
    ASSERT_TRUE(image);
    // The picture is 120 by 80. Fitted to a width of 300 it is scaled by 2.5 to a height of 200,
    // and the remaining 100 pixels are split into 50 above and 50 below.
    EXPECT_EQ(image->geometry(), QRect(0, 50, 300, 200));

    view.shareImage();
    ASSERT_TRUE(waitFor([&] { return engine.shareSheet().has_value(); }));
    ASSERT_EQ(engine.shareSheet()->size(), 1u);
    const auto *item = std::get_if<ShareImage>(&engine.shareSheet()->front());
    ASSERT_TRUE(item);
    // PNG is lossless, so the pixels must match exactly. The conversion removes a possible
    // difference in pixel format before comparing.
    EXPECT_EQ(item->image.convertToFormat(QImage::Format_RGB32), picture());

    // The capture has to exist before the address is printed.
    StdoutCapture out;
    view.printURL();
    // Expects the fully encoded form of the address followed by a single newline.
    EXPECT_EQ(out.text(), url.toString(QUrl::FullyEncoded).toStdString() + "\n");
}
