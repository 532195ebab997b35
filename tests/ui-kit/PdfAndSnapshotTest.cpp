/*
 * Loads PDFs from a temporary directory into a live view, and renders a hidden widget to an image.
 * Documents may load asynchronously, so the PDF tests wait for a page count or for documentChanged
 * before judging the result.
 */
#include "tests/support/QtWait.h"
#include "tests/ui-kit/PdfFixture.h"

#include "ui-kit/PDFKitView.h"
#include "ui-kit/ViewSnapshot.h"

#include <QPdfView>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The file is closed when the QFile goes out of scope, so the bytes are on disk before the caller
// uses the URL.
QUrl writePdf(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return QUrl::fromLocalFile(file.fileName());
}

} // namespace

TEST(PDFKitView, LocalDocumentFitsTheViewAndANewUrlReloads)
{
    QTemporaryDir dir;
    const QUrl three = writePdf(dir, QStringLiteral("three.pdf"), makePdf(3));
    // The page counts differ so that pageCount() shows which document is loaded.
    const QUrl two = writePdf(dir, QStringLiteral("two.pdf"), makePdf(2));

    PDFKitView view(three);
    view.resize(500, 700);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.pageCount() == 3; }));
    EXPECT_EQ(view.pdfView().zoomMode(), QPdfView::ZoomMode::FitInView);
    EXPECT_EQ(view.pdfView().pageMode(), QPdfView::PageMode::MultiPage);
    EXPECT_EQ(view.pdfView().geometry(), view.rect());

    view.setUrl(two);
    EXPECT_TRUE(waitFor([&] { return view.pageCount() == 2; }));
}

TEST(PDFKitView, UnreadableMissingOrRefusedLocationsLeaveTheViewEmpty)
{
    QTemporaryDir dir;
    // The first two are local files that fail to open as a PDF; the other two have schemes that
    // are refused.
    const std::vector<QUrl> urls{
        writePdf(dir, QStringLiteral("not.pdf"), QByteArrayLiteral("plain text, not a document")),
        QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.pdf"))),
        QUrl(QStringLiteral("ftp://127.0.0.1/brochure.pdf")),
        QUrl(QStringLiteral("javascript:alert(1)")),
    };
    for (const QUrl &url : urls) {
        PDFKitView view;
        QSignalSpy finished(&view, &PDFKitView::documentChanged);
        view.setUrl(url);
        // The page count of a new view is 0 anyway, so the signal is awaited first; without it the
        // next check could pass before the load was tried.
        EXPECT_TRUE(waitFor([&] { return finished.count() > 0; }, 2000)) << url.toString().toStdString();
        EXPECT_EQ(view.pageCount(), 0);
    }
}

TEST(ViewSnapshot, RendersAWidgetThatWasNeverShown)
{
    QWidget widget;
    widget.setAutoFillBackground(true);
    QPalette pal = widget.palette();
    pal.setColor(QPalette::Window, QColor(12, 140, 90));
    widget.setPalette(pal);
    widget.resize(120, 80);
    const QImage image = kit::snapshot(widget);
    EXPECT_FALSE(widget.isVisible());
    // The size is compared in device-independent units, so it holds for any device pixel ratio.
    EXPECT_EQ(image.deviceIndependentSize().toSize(), QSize(120, 80));
    EXPECT_EQ(image.pixelColor(60, 40), QColor(12, 140, 90));
}
