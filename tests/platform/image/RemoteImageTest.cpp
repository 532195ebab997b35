/*
 * Drives RemoteImage views against a TestService that answers HTTP requests and counts them. A
 * view asks its RemoteImageLoader for a URL, and the picture comes from memory, from the
 * ImageCache folder or from the service, decoded for the view's size and content mode. Loading is
 * asynchronous, so the tests wait with waitFor for a picture to show, and use the request count to
 * tell whether the service was asked. Colours probed in a grab of the view tell the picture from
 * the placeholder.
 */
#include "platform/image/DecodedImageCache.h"
#include "platform/image/RemoteImage.h"
#include "platform/image/RemoteImageLoader.h"
#include "platform/runtime/SideWork.h"

#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"
#include "tests/support/EncodedImage.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

using imaging::DecodedImageCache;
using imaging::ImageCache;
using imaging::RemoteImage;
using imaging::RemoteImageLoader;

namespace {

// Each pair of these differs by at least 180 in two channels, so the tolerance of 30 in near()
// absorbs scaling without mixing them up.
const QColor red(220, 20, 20);
const QColor blue(20, 20, 220);
const QColor green(20, 200, 20);

// 200 × 100: red left half, blue right half.
std::string pngBytes()
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(blue);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            image.setPixelColor(x, y, red);
    return encodedImage(image).toStdString();
}

// The content type is image/png whatever the body holds, so a reply that must fail does so by its
// status or its bytes, not by its header.
TestService::Reply imageReply(std::string body, int status = 200)
{
    TestService::Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.headers.emplace("Content-Type", "image/png");
    return reply;
}

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 30 && std::abs(a.green() - b.green()) < 30
           && std::abs(a.blue() - b.blue()) < 30;
}

// gtest builds a new fixture for each test, so the service, the cache folder and the loader start
// out fresh, and a request count covers one test only.
class RemoteImageTest : public ::testing::Test {
protected:
    std::unique_ptr<RemoteImage> view(const QString &path,
                                      RemoteImage::ContentMode mode = RemoteImage::ContentMode::fill)
    {
        return view(service.url(path), mode);
    }

    std::unique_ptr<RemoteImage> view(const QUrl &url, RemoteImage::ContentMode mode = RemoteImage::ContentMode::fill)
    {
        auto image = std::make_unique<RemoteImage>(loader);
        // The size is set before the URL, so the load starts out knowing the 100 × 100 pixels it
        // decodes for.
        image->resize(100, 100);
        auto *placeholder = new QLabel;
        placeholder->setAutoFillBackground(true);
        // The same values as green above, so that a probe can recognise the placeholder.
        placeholder->setStyleSheet("background: rgb(20, 200, 20)");
        image->setPlaceholder(placeholder);
        image->setContentMode(mode);
        image->setUrl(url);
        return image;
    }

    // grab() renders a hidden widget too, so a test can read pixels without calling show(). The
    // coordinates are pixels of the grab, which equal the view's own at a device pixel ratio of 1.
    QColor pixel(RemoteImage &image, int x, int y) { return image.grab().toImage().pixelColor(x, y); }

    QStringList cachedFiles() const { return QDir(cacheDir.path()).entryList(QDir::Files); }

    TestService service;
    QTemporaryDir cacheDir;
    // Declared after cacheDir, because it takes that folder's path when built. It is also
    // destroyed before cacheDir, while the folder still exists.
    RemoteImageLoader loader{ImageCache(cacheDir.path())};
};

TEST_F(RemoteImageTest, ShowsThePlaceholderThenTheImage)
{
    auto reply = imageReply(pngBytes());
    // The delay leaves time to look at the placeholder, and to attach the spy after view() has
    // already set the URL.
    reply.delay = std::chrono::milliseconds(200);
    service.on("GET", "/pictures/room.png", reply);

    auto image = view("/pictures/room.png");
    QSignalSpy loaded(image.get(), &RemoteImage::loaded);
    EXPECT_FALSE(image->hasImage());
    EXPECT_TRUE(near(pixel(*image, 50, 50), green));

    ASSERT_TRUE(waitFor([&] { return image->hasImage(); }));
    ASSERT_EQ(loaded.size(), 1);
    // Decoded for the view's 100 × 100 pixels, filled and cropped; the file's own size stays known.
    EXPECT_EQ(loaded.first().first().value<QImage>().size(), QSize(100, 100));
    EXPECT_EQ(image->naturalSize(), QSize(200, 100));
    EXPECT_FALSE(image->placeholder()->isVisibleTo(image.get()));
    EXPECT_TRUE(near(pixel(*image, 10, 50), red));
    EXPECT_TRUE(near(pixel(*image, 90, 50), blue));
    // The hint follows the file's own size, not the 100 × 100 pixels it was decoded to.
    EXPECT_EQ(image->sizeHint(), QSize(200, 100));
}

TEST_F(RemoteImageTest, FitsFillsOrStretches)
{
    service.on("GET", "/wide.png", imageReply(pngBytes()));
    // The picture is 200 × 100 and the view 100 × 100. Fit halves it, so it covers y from 25 to
    // 75. Fill keeps its scale and shows source columns 50 to 149, so x = 60 shows column 110,
    // which is blue.
    const struct {
        RemoteImage::ContentMode mode;
        QPoint point;
        QColor expected;
        bool covered;
    } cases[] = {
        // fit: 100 × 50 centred, bands above and below
        {RemoteImage::ContentMode::fit, {10, 50}, red, true},
        {RemoteImage::ContentMode::fit, {90, 50}, blue, true},
        {RemoteImage::ContentMode::fit, {50, 10}, {}, false},
        // fill: 200 × 100 centred, a quarter cropped at each side
        {RemoteImage::ContentMode::fill, {10, 5}, red, true},
        {RemoteImage::ContentMode::fill, {60, 95}, blue, true},
        // stretch: 100 × 100
        {RemoteImage::ContentMode::stretch, {45, 5}, red, true},
        {RemoteImage::ContentMode::stretch, {55, 95}, blue, true},
    };
    for (const auto &c : cases) {
        auto image = view("/wide.png", c.mode);
        ASSERT_TRUE(waitFor([&] { return image->hasImage(); }));
        const QColor actual = pixel(*image, c.point.x(), c.point.y());
        // Outside the picture only the absence of its colours is checked, not what shows in their
        // place.
        if (c.covered)
            EXPECT_TRUE(near(actual, c.expected)) << int(c.mode) << " " << actual.name().toStdString();
        else
            EXPECT_FALSE(near(actual, red) || near(actual, blue)) << actual.name().toStdString();
    }
}

TEST_F(RemoteImageTest, AFailedLoadKeepsThePlaceholderAndOnly2xxImagesAreStored)
{
    service.on("GET", "/missing.png", imageReply(pngBytes(), 404));
    service.on("GET", "/broken.png", imageReply("not an image"));
    service.on("GET", "/dropped.png", TestService::Reply::dropped());
    // A 30000 × 30000 PNG header: past Qt's allocation limit, so never decoded.
    service.on("GET", "/huge.png",
               imageReply(QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAdTAAAHUwCAYAAABmJ/i6AAAAEUlEQVR4"
                                                 "nGNgGAWjYBQMdwAAA+gAAbOm00YAAAAASUVORK5CYII=")
                              .toStdString()));

    for (const char *path : {"/missing.png", "/broken.png", "/dropped.png", "/huge.png"}) {
        // Cleared for each path, so the count awaited below belongs to this path alone.
        service.clearLog();
        auto image = view(path);
        QSignalSpy loaded(image.get(), &RemoteImage::loaded);
        ASSERT_TRUE(waitFor([&] { return service.requestCount() == 1; }));
        // The test has no signal that tells of a failed load, so it gives a wrong picture some
        // time to turn up.
        QTest::qWait(300);
        EXPECT_FALSE(image->hasImage()) << path;
        EXPECT_TRUE(loaded.isEmpty());
        EXPECT_TRUE(image->placeholder()->isVisibleTo(image.get()));
        EXPECT_TRUE(near(pixel(*image, 50, 50), green));
    }
    // Only the 2xx image is stored, although it is too large to show; the text is not.
    const QStringList stored{ImageCache::fileName(service.url("/huge.png"))};
    ASSERT_TRUE(waitFor([&] { return !cachedFiles().isEmpty(); }));
    // Leaves time for a file that should not be stored to appear in the listing.
    QTest::qWait(100);
    EXPECT_EQ(cachedFiles(), stored);
}

TEST_F(RemoteImageTest, RefusesEverySchemeButHttpAndHttps)
{
    QTemporaryDir dir;
    const QString local = dir.filePath("local.png");
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(pngBytes()));
    file.close();
    // The service would answer this path, so a loader that sent the ftp address as an HTTP request
    // would show up in the count below.
    service.on("GET", "/ftp.png", imageReply(pngBytes()));

    // The local file and the data URL hold a valid PNG, so when they do not show, it is the scheme
    // that was refused and not the bytes.
    const QUrl refused[] = {
        QUrl::fromLocalFile(local),
        QUrl(QStringLiteral("ftp://127.0.0.1:%1/ftp.png").arg(service.port())),
        QUrl("data:image/png;base64," + QByteArray::fromStdString(pngBytes()).toBase64()),
        QUrl("qrc:/anything.png"),
    };
    for (const QUrl &url : refused) {
        EXPECT_FALSE(RemoteImageLoader::isFetchable(url)) << url.toString().toStdString();
        auto image = view(url);
        QTest::qWait(200);
        EXPECT_FALSE(image->hasImage()) << url.toString().toStdString();
        EXPECT_TRUE(image->placeholder()->isVisibleTo(image.get()));
    }
    EXPECT_EQ(service.requestCount(), 0u);
    EXPECT_TRUE(RemoteImageLoader::isFetchable(QUrl("https://example.com/a.png")));
}

TEST_F(RemoteImageTest, TheSecondViewOfAUrlComesFromTheCache)
{
    service.on("GET", "/cached.png", imageReply(pngBytes()));
    auto first = view("/cached.png");
    ASSERT_TRUE(waitFor([&] { return first->hasImage(); }));
    const QStringList stored{ImageCache::fileName(service.url("/cached.png"))};
    // A shown picture does not prove that its file is written yet, and the loader made further
    // down depends on that file.
    ASSERT_TRUE(waitFor([&] { return cachedFiles() == stored; }));

    auto second = view("/cached.png");
    ASSERT_TRUE(waitFor([&] { return second->hasImage(); }));
    EXPECT_EQ(service.requestCount(), 1u);

    // A new loader over the same folder (a later run of the application) still finds it.
    RemoteImageLoader later{ImageCache(cacheDir.path())};
    RemoteImage third(later);
    third.setUrl(service.url("/cached.png"));
    ASSERT_TRUE(waitFor([&] { return third.hasImage(); }));
    EXPECT_EQ(service.requestCount(), 1u);
}

TEST_F(RemoteImageTest, ViewsWaitingForOneUrlShareOneRequest)
{
    auto reply = imageReply(pngBytes());
    // Long enough for all three views to ask before the first reply arrives.
    reply.delay = std::chrono::milliseconds(150);
    service.on("GET", "/shared.png", reply);
    auto a = view("/shared.png");
    auto b = view("/shared.png");
    auto gone = view("/shared.png");
    gone.reset(); // a view closed while loading is simply not told
    ASSERT_TRUE(waitFor([&] { return a->hasImage() && b->hasImage(); }));
    EXPECT_EQ(service.requestCount(), 1u);
}

TEST_F(RemoteImageTest, WhileSideWorkIsHeldTheLoaderAsksNothingThenServesEveryWaitingView)
{
    service.on("GET", "/held.png", imageReply(pngBytes()));
    service.on("GET", "/other.png", imageReply(pngBytes()));
    // Only EXPECTs stand between here and release(): an ASSERT that failed would leave the test
    // early and skip the release.
    sidework::hold();
    auto a = view("/held.png");
    auto b = view("/held.png");
    auto other = view("/other.png");
    QTest::qWait(300);
    EXPECT_EQ(service.requestCount(), 0u);
    EXPECT_FALSE(a->hasImage() || b->hasImage() || other->hasImage());

    sidework::release();
    ASSERT_TRUE(waitFor([&] { return a->hasImage() && b->hasImage() && other->hasImage(); }));
    // Two views waited for this address, and one request served both.
    EXPECT_EQ(service.requestsTo("/held.png").size(), 1u);
    EXPECT_EQ(service.requestsTo("/other.png").size(), 1u);

    // Released, a new view loads at once.
    service.on("GET", "/later.png", imageReply(pngBytes()));
    auto later = view("/later.png");
    ASSERT_TRUE(waitFor([&] { return later->hasImage(); }));
}

TEST_F(RemoteImageTest, ANewUrlReplacesTheImageAndNoUrlShowsThePlaceholder)
{
    service.on("GET", "/a.png", imageReply(pngBytes()));
    auto image = view("/a.png");
    ASSERT_TRUE(waitFor([&] { return image->hasImage(); }));
    // An empty URL takes effect at once, which is why the checks below do not wait.
    image->setUrl(QUrl());
    EXPECT_FALSE(image->hasImage());
    EXPECT_TRUE(image->placeholder()->isVisibleTo(image.get()));
    EXPECT_TRUE(near(pixel(*image, 50, 50), green));
}

TEST_F(RemoteImageTest, PlaysAnimatedImages)
{
    QTemporaryDir dir;
    const QString gif = dir.filePath("anim.gif");
    QProcess ffmpeg;
    // Each source lasts 0.4 s at 5 frames a second, so the file has two red frames followed by two
    // blue ones. Loop 0 repeats without end. The test needs ffmpeg on the PATH.
    ffmpeg.start("ffmpeg",
                 {"-v", "error", "-f", "lavfi", "-i", "color=c=0xff0000:s=32x32:r=5:d=0.4", "-f", "lavfi", "-i",
                  "color=c=0x0000ff:s=32x32:r=5:d=0.4", "-filter_complex", "[0][1]concat=n=2", "-loop", "0", gif});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000));
    QFile file(gif);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    service.on("GET", "/anim.gif", imageReply(file.readAll().toStdString()));

    auto image = view("/anim.gif");
    QSignalSpy frames(image.get(), &RemoteImage::frameChanged);
    image->setPurgeable(true);
    ASSERT_TRUE(waitFor([&] { return image->hasImage(); }));
    // The GIF palette shifts the colours a little; which one dominates is what counts.
    const auto shows = [&](int (QColor::*channel)() const) {
        // The chosen channel must pass 150 while the other two together stay below 120. For (220,
        // 20, 20) and red that is 220 and 40, so it matches; for blue it is 20, so it does not.
        return waitFor([&] {
            const QColor c = image->currentFrame().pixelColor(16, 16);
            return (c.*channel)() > 150 && c.red() + c.green() + c.blue() - (c.*channel)() < 120;
        });
    };
    EXPECT_TRUE(shows(&QColor::red));
    EXPECT_TRUE(shows(&QColor::blue));
    // Red after blue means that the animation has started over.
    EXPECT_TRUE(shows(&QColor::red));
    // Each frame shown is announced, for views that draw the picture themselves.
    EXPECT_GE(frames.size(), 2);
}

TEST_F(RemoteImageTest, DecodesAtTheViewsPixelSizeForItsContentMode)
{
    service.on("GET", "/sized.png", imageReply(pngBytes()));
    const struct {
        RemoteImage::ContentMode mode;
        QSize decoded;
    } cases[] = {
        {RemoteImage::ContentMode::fill, {100, 100}}, // covered, then cropped to the view
        {RemoteImage::ContentMode::fit, {100, 50}},
        {RemoteImage::ContentMode::stretch, {100, 100}},
    };
    for (const auto &c : cases) {
        auto image = view("/sized.png", c.mode);
        // Qt holds back the resize event of a hidden widget until it is shown, and this test
        // resizes the view below.
        image->show();
        ASSERT_TRUE(waitFor([&] { return image->hasImage(); }));
        // Decoding counts device pixels: at a ratio of 2, fit is expected to give 200 × 100
        // instead of 100 × 50.
        EXPECT_EQ(image->currentFrame().size(), c.decoded * image->devicePixelRatio()) << int(c.mode);
        // A new size is decoded again; the view keeps the old picture until then.
        image->resize(40, 40);
        // The width is enough for all three modes: in a 40 × 40 view fill and stretch decode to 40
        // × 40, and fit to 40 × 20.
        ASSERT_TRUE(waitFor([&] { return image->currentFrame().width() == int(40 * image->devicePixelRatio()); }))
            << int(c.mode);
    }
    // A view that hands its picture on keeps the file's own size.
    auto whole = view("/sized.png");
    // Without this the view would settle on 100 × 100 as in the first case above, so waiting for
    // 200 × 100 shows that the setting took effect, even though the URL was set before it.
    whole->setKeepsFullResolution(true);
    whole->show();
    ASSERT_TRUE(waitFor([&] { return whole->currentFrame().size() == QSize(200, 100); }));
}

TEST_F(RemoteImageTest, AViewMadeAgainShowsItsPictureAtOnce)
{
    service.on("GET", "/again.png", imageReply(pngBytes()));
    {
        // This view is gone at the end of the block, so the next one cannot borrow the picture
        // from a living view.
        auto first = view("/again.png");
        ASSERT_TRUE(waitFor([&] { return first->hasImage(); }));
    }
    // A card scrolled away and back: a new view of the same picture at the same size.
    auto again = view("/again.png");
    // There is no wait between making the view and this check: the picture has to be in place by
    // the time setUrl() returns.
    EXPECT_TRUE(again->hasImage());
    EXPECT_FALSE(again->placeholder()->isVisibleTo(again.get()));
    EXPECT_TRUE(near(pixel(*again, 10, 50), red));
    EXPECT_EQ(service.requestCount(), 1u);
}

TEST(DecodedImageCache, DropsTheLeastRecentlyUsedPicturesPastItsBudget)
{
    QImage picture(100, 100, QImage::Format_RGB32); // 40,000 bytes
    picture.fill(Qt::red);
    // Room for two pictures of 40,000 bytes, but not for three.
    DecodedImageCache cache(100000);
    const QUrl a("https://a/1.png"), b("https://a/2.png"), c("https://a/3.png");
    // URL, size and content mode together form the key. The file's own size is kept beside the
    // decoded image and comes back as natural.
    cache.insert(a, {100, 100}, 0, {picture, {400, 400}});
    cache.insert(b, {100, 100}, 0, {picture, {400, 400}});
    EXPECT_FALSE(cache.find(a, {100, 100}, 0).image.isNull()); // a is now the most recent
    EXPECT_TRUE(cache.find(a, {50, 50}, 0).image.isNull());    // another size is another picture
    EXPECT_TRUE(cache.find(a, {100, 100}, 1).image.isNull());  // and so is another content mode
    // Three pictures would take 120,000 bytes, so one has to go. It is b, although a was inserted
    // earlier, because the find above made a the more recently used.
    cache.insert(c, {100, 100}, 0, {picture, {400, 400}});
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.bytes(), 80000);
    EXPECT_TRUE(cache.find(b, {100, 100}, 0).image.isNull());
    EXPECT_EQ(cache.find(a, {100, 100}, 0).natural, QSize(400, 400));
}

TEST_F(RemoteImageTest, AnOfflineLoaderServesOnlyItsOwnPictures)
{
    QTemporaryDir bundled;
    const QUrl known("https://content.example/known.png");
    // Written under the name the cache derives from the URL, the file counts as stored although
    // nothing was ever fetched.
    QFile file(QDir(bundled.path()).filePath(ImageCache::fileName(known)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(pngBytes()));
    file.close();
    // The service could deliver this picture, so if it stays missing, that is because the loader
    // did not ask.
    service.on("GET", "/elsewhere.png", imageReply(pngBytes()));
    RemoteImageLoader offline{ImageCache(cacheDir.path())};
    // The loader's own folder, cacheDir, is empty here, so the known picture can only come from
    // the bundled one.
    offline.serveOnlyFrom(ImageCache(bundled.path()));
    RemoteImage shown(offline), missing(offline);
    shown.setUrl(known);
    missing.setUrl(service.url("/elsewhere.png"));
    ASSERT_TRUE(waitFor([&] { return shown.hasImage(); }));
    // Runs what is queued for the main thread, so that a picture for the missing view would have
    // had its chance to show.
    drainMainThread();
    EXPECT_FALSE(missing.hasImage());
    EXPECT_EQ(service.requestCount(), 0u);
}

} // namespace

TEST_F(RemoteImageTest, RoundedCornersFollowTheShapeTheSizeAndThePicture)
{
    service.on("GET", "/a.png", imageReply(pngBytes()));
    QImage greenPicture(200, 100, QImage::Format_RGB32);
    greenPicture.fill(green);
    service.on("GET", "/b.png", pngReply(greenPicture));

    auto image = view("/a.png", RemoteImage::ContentMode::stretch);
    image->setCornerRadius(30);
    image->show(); // so that a resize reaches the view at once
    ASSERT_TRUE(waitFor([&] { return image->hasImage(); }));
    // With a radius of 30 the corner's arc is centred on (30, 30). Pixel (1, 1) is about 41 away
    // and so is cut, while (10, 50) lies beside the straight part of the edge.
    EXPECT_FALSE(near(pixel(*image, 1, 1), red)) << "a rounded corner is cut";
    EXPECT_FALSE(near(pixel(*image, 1, 98), red));
    EXPECT_TRUE(near(pixel(*image, 10, 50), red));

    image->setCornerRadius(30, RemoteImage::RoundedCorners::top);
    // The new shape applies to the picture already held, from the next paint on, so nothing is
    // awaited.
    EXPECT_FALSE(near(pixel(*image, 1, 1), red));
    EXPECT_TRUE(near(pixel(*image, 1, 98), red)) << "square below the top corners";

    // A new size and a new picture are drawn in the shape anew.
    image->resize(200, 100);
    ASSERT_TRUE(waitFor([&] { return image->currentFrame().size() == QSize(200, 100); }));
    // A shape still cut for the old width of 100 would leave this point empty.
    EXPECT_TRUE(near(pixel(*image, 195, 50), blue));
    image->setUrl(service.url("/b.png"));
    // Waits for the colour too, so that the earlier red and blue picture cannot end the wait.
    ASSERT_TRUE(waitFor([&] { return image->hasImage() && near(pixel(*image, 100, 50), green); }));
    // The radius is not set again: the view keeps its shape when the picture changes.
    EXPECT_FALSE(near(pixel(*image, 1, 1), green));
}

TEST_F(RemoteImageTest, AStillPictureHasItsCornersCutBeforeItsFirstPaintAsAPaintWouldCutThem)
{
    service.on("GET", "/a.png", imageReply(pngBytes()));
    // Rounded once shown: the paint cuts the corners.
    auto cutWhilePainting = view("/a.png");
    ASSERT_TRUE(waitFor([&] { return cutWhilePainting->hasImage(); }));
    cutWhilePainting->setCornerRadius(30, RemoteImage::RoundedCorners::top);
    const QImage painted = cutWhilePainting->grab().toImage();
    // One grab is one paint, and with no cut prepared that paint has to make it.
    EXPECT_EQ(cutWhilePainting->cornerCutsWhilePainting(), 1);
    EXPECT_FALSE(near(painted.pixelColor(1, 1), red));

    // Rounded before the picture shows, here at once from the cache: cut off the main thread before any paint.
    RemoteImage cutAhead(loader);
    // Built by hand because view() sets the URL itself, and here the radius has to be known before
    // that. Size, mode and URL match the first view, so the decoded picture is found in memory.
    cutAhead.resize(100, 100);
    cutAhead.setContentMode(RemoteImage::ContentMode::fill);
    cutAhead.setCornerRadius(30, RemoteImage::RoundedCorners::top);
    cutAhead.setUrl(service.url("/a.png"));
    ASSERT_TRUE(cutAhead.hasImage());
    // The prepared cut arrives later than the picture. Grabbing before it is ready would make the
    // paint cut the corners and raise the count.
    ASSERT_TRUE(waitFor([&] { return cutAhead.cornersCut(); }));
    // Compared exactly, not with near(): both ways of cutting must give the same pixels.
    EXPECT_EQ(cutAhead.grab().toImage(), painted);
    EXPECT_EQ(cutAhead.cornerCutsWhilePainting(), 0);

    // A cut made for another shape is not shown: the paint cuts the new one.
    cutAhead.setCornerRadius(10);
    EXPECT_FALSE(cutAhead.cornersCut());
    // Pixel (4, 4) tells the shapes apart. It is about 8 from the centre of a corner of radius 10,
    // so it shows, but about 37 from that of radius 30, so the old cut would hide it.
    EXPECT_TRUE(near(cutAhead.grab().toImage().pixelColor(4, 4), red));
    EXPECT_EQ(cutAhead.cornerCutsWhilePainting(), 1);
}

TEST_F(RemoteImageTest, AViewSizedJustAfterItsUrlIsSetTakesItsPictureFromTheCacheWithoutItsFile)
{
    service.on("GET", "/again.png", imageReply(pngBytes()));
    {
        auto first = view("/again.png");
        ASSERT_TRUE(waitFor([&] { return first->hasImage(); }));
    }
    // Without its file on disk, asking for it would ask the service.
    for (const QString &file : cachedFiles())
        ASSERT_TRUE(QFile::remove(QDir(cacheDir.path()).filePath(file)));
    RemoteImage again(loader);
    again.setContentMode(RemoteImage::ContentMode::fill);
    again.setUrl(service.url("/again.png"));
    // The order is the point of this test: when the URL is set the view still has its default
    // size, and only now does it match the 100 × 100 picture in memory.
    again.resize(100, 100); // as a layout sizes a view made in it
    drainMainThread();
    EXPECT_TRUE(again.hasImage());
    // The one request is the first view's.
    EXPECT_EQ(service.requestCount(), 1u);
}

// Pictures are decoded beside the frames, never on Qt's global pool, whose threads the raster engine borrows for
// parts of a frame's fills: with every thread of that pool held, a picture still arrives.
TEST_F(RemoteImageTest, DecodesWhileQtsGlobalPoolIsHeld)
{
    service.on("GET", "/beside.png", imageReply(pngBytes()));
    QThreadPool &global = *QThreadPool::globalInstance();
    // One blocking job for each thread of the pool leaves none free to decode on.
    const int held = global.maxThreadCount();
    QSemaphore release;
    for (int i = 0; i < held; ++i)
        global.start([&release] { release.acquire(); });
    auto image = view("/beside.png");
    // Kept in a variable instead of asserted here: the jobs refer to the local semaphore, so they
    // have to be released and finished before the test may return.
    const bool arrived = waitFor([&] { return image->hasImage(); });
    // Each job takes one permit, so it needs as many permits as there are jobs; with fewer,
    // waitForDone() would never return.
    release.release(held);
    global.waitForDone();
    EXPECT_TRUE(arrived);
}
