/*
 * Checks how PDFKitView loads a document from a URL, whether the bytes come over HTTP, from a
 * folder of stored files or from a local file. Each test sets up its sources first, gives a view
 * the URL, then waits on the page count or on documentChanged, because loading finishes later.
 * Generated documents differ in page count where two sources compete, so the count alone tells
 * which one was shown. The last test destroys views during rendering and passes by surviving it.
 */
#include "tests/support/PaintWatch.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"
#include "tests/ui-kit/PdfFixture.h"

#include "platform/image/ImageCache.h"
#include "ui-kit/PDFKitView.h"

#include <QFile>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

class RemotePdfTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test counts requests on its own
    // service.
    TestService service;
};

TEST_F(RemotePdfTest, DownloadsWithoutBlockingThenShowsThePages)
{
    const QByteArray pdf = makePdf(4);
    // The 200 ms delay keeps the reply pending while the zero page count is checked below.
    service.on("GET", "/brochure.pdf", TestService::Reply{200, pdf.toStdString(), {}, 200ms});
    PDFKitView view(service.url(QStringLiteral("/brochure.pdf")));
    EXPECT_EQ(view.pageCount(), 0); // still downloading
    EXPECT_TRUE(waitFor([&] { return view.pageCount() == 4; }));
    EXPECT_EQ(service.requestCount(), 1u);
}

TEST_F(RemotePdfTest, FailedDownloadLeavesTheViewEmpty)
{
    service.on("GET", "/gone.pdf", TestService::Reply::json("{}", 404));
    service.on("GET", "/dropped.pdf", TestService::Reply::dropped());
    for (const char *path : {"/gone.pdf", "/dropped.pdf"}) {
        PDFKitView view;
        // The spy is attached before setUrl so that an early signal is not missed.
        QSignalSpy finished(&view, &PDFKitView::documentChanged);
        view.setUrl(service.url(QString::fromLatin1(path)));
        // The count is 0 from the start, so only the signal shows that the load has ended.
        EXPECT_TRUE(waitFor([&] { return finished.count() > 0; }));
        EXPECT_EQ(view.pageCount(), 0);
    }
}

// Preview mode's documents come from its generated files: the network is never asked, not even for a
// document the folder does not hold.
TEST_F(RemotePdfTest, ServedFromAFolderTheNetworkIsNeverAsked)
{
    // The service offers 4 pages and the folder holds 3, so a count of 3 proves the folder was
    // used.
    service.on("GET", "/plan.pdf", TestService::Reply{200, makePdf(4).toStdString(), {}, 0ms});
    QTemporaryDir dir;
    const QUrl held = service.url(QStringLiteral("/plan.pdf"));
    ASSERT_TRUE(imaging::ImageCache(dir.path()).store(held, makePdf(3)));
    PDFKitView::serveOnlyFrom(dir.path());
    PDFKitView plan(held);
    EXPECT_TRUE(waitFor([&] { return plan.pageCount() == 3; }));
    PDFKitView missing;
    QSignalSpy finished(&missing, &PDFKitView::documentChanged);
    missing.setUrl(service.url(QStringLiteral("/elsewhere.pdf")));
    EXPECT_TRUE(waitFor([&] { return finished.count() > 0; }));
    EXPECT_EQ(missing.pageCount(), 0);
    EXPECT_EQ(service.requestCount(), 0u);
}

TEST_F(RemotePdfTest, AReplyForAReplacedUrlIsDropped)
{
    service.on("GET", "/slow.pdf", TestService::Reply{200, makePdf(5).toStdString(), {}, 400ms});
    service.on("GET", "/fast.pdf", TestService::Reply{200, makePdf(2).toStdString(), {}, 0ms});
    PDFKitView view(service.url(QStringLiteral("/slow.pdf")));
    view.setUrl(service.url(QStringLiteral("/fast.pdf")));
    ASSERT_TRUE(waitFor([&] { return view.pageCount() == 2; }));
    // The slow reply is due 400 ms after its request. Waiting 600 ms more lets it arrive, and the
    // count would turn to 5 if it were applied.
    QTest::qWait(600);
    EXPECT_EQ(view.pageCount(), 2);
    // Both requests were made, so the slow download had really started before it was replaced.
    EXPECT_EQ(service.requestCount(), 2u);
}

// A view torn down while its render thread draws pages must not touch the document or the bytes it
// read them from. Views are destroyed at three moments: right after the document arrived, just after
// the first paint asked for pages, and after the first page came back.
TEST_F(RemotePdfTest, ViewsTornDownWhilePagesRenderLeaveNothingBehind)
{
    enum class Moment { loaded, painted, firstPage };
    const QByteArray pdf = makePdf(8);
    service.on("GET", "/pages.pdf", TestService::Reply{200, pdf.toStdString(), {}, 0ms});
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("pages.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
    file.close();
    const QUrl sources[] = {service.url(QStringLiteral("/pages.pdf")), QUrl::fromLocalFile(file.fileName())};

    // 50 rounds over two sources and three moments destroy 300 views, giving the thread timing
    // many chances to vary.
    for (int round = 0; round < 50; ++round)
        for (const QUrl &source : sources)
            for (Moment moment : {Moment::loaded, Moment::painted, Moment::firstPage}) {
                auto view = std::make_unique<PDFKitView>();
                view->resize(420, 1600); // several pages visible at once
                view->show();
                // Both watchers must be in place before setUrl, or the first paint or page could
                // go uncounted.
                PaintWatch painted(*view->pdfView().viewport());
                auto *renderer = view->pdfView().findChild<QPdfPageRenderer *>();
                ASSERT_TRUE(renderer);
                QSignalSpy rendered(renderer, &QPdfPageRenderer::pageRendered);
                view->setUrl(source);
                ASSERT_TRUE(waitFor([&] { return view->pageCount() == 8; })) << source.toString().toStdString();
                if (moment == Moment::painted) {
                    ASSERT_TRUE(waitFor([&] { return painted.count > 0; }));
                } else if (moment == Moment::firstPage) {
                    ASSERT_TRUE(waitFor([&] { return rendered.count() > 0; }));
                }
                // Destroys the view here, while the watchers declared after it are still alive.
                view.reset();
            }
}
