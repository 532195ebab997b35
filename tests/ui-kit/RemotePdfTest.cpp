#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"
#include "tests/ui-kit/PdfFixture.h"

#include "ui-kit/PDFKitView.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

class RemotePdfTest : public ::testing::Test {
protected:
    TestService service;
};

TEST_F(RemotePdfTest, DownloadsWithoutBlockingThenShowsThePages)
{
    const QByteArray pdf = makePdf(4);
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
        QSignalSpy finished(&view, &PDFKitView::documentChanged);
        view.setUrl(service.url(QString::fromLatin1(path)));
        EXPECT_TRUE(waitFor([&] { return finished.count() > 0; }));
        EXPECT_EQ(view.pageCount(), 0);
    }
}

TEST_F(RemotePdfTest, AReplyForAReplacedUrlIsDropped)
{
    service.on("GET", "/slow.pdf", TestService::Reply{200, makePdf(5).toStdString(), {}, 400ms});
    service.on("GET", "/fast.pdf", TestService::Reply{200, makePdf(2).toStdString(), {}, 0ms});
    PDFKitView view(service.url(QStringLiteral("/slow.pdf")));
    view.setUrl(service.url(QStringLiteral("/fast.pdf")));
    ASSERT_TRUE(waitFor([&] { return view.pageCount() == 2; }));
    QTest::qWait(600);
    EXPECT_EQ(view.pageCount(), 2);
    EXPECT_EQ(service.requestCount(), 2u);
}
