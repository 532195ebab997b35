// The uploads overlay over a content widget, on the preview stand-ins, with a batch held open by the test service.
#include "tests/service/media/PackageNetwork.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"

#include "service/media/UploadModule.h"
#include "service/media/Uploader.h"
#include "widgets/media/OrvMediaMain.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// The members form a chain: the network takes the interface and the service's address, and the
// overlay takes the content, the network and a style made from the interface. Their order of
// declaration is therefore fixed, and they are destroyed in reverse, the overlay first.
class UploadsOverlay : public ::testing::Test {
protected:
    UploadsOverlay()
    {
        // Larger than the 580 by 420 list limit both ways, so the list's size is set by its own
        // maximum and not by the window.
        content.resize(1000, 700);
        content.show();
    }

    std::shared_ptr<OrvMedia::Uploader> job(const QString &name, std::optional<QImage> image = std::nullopt)
    {
        return std::make_shared<OrvMedia::Uploader>(UrmMedia::MediaType::image, name, UploadSource::bytes("jpeg"),
                                                    QStringLiteral("public-read"), name, std::move(image), std::nullopt,
                                                    network);
    }

    // How long a held batch may take to end: its slot requests go out six at a time (the transport's
    // connections per host), each held 4 s, so twelve need two rounds; a loaded machine stretches that.
    static constexpr int heldBatchEndMs = 60000;

    // Starts a batch whose slot requests the service holds back for a while; true once it completed.
    std::shared_ptr<bool> hold(std::vector<std::shared_ptr<OrvMedia::Uploader>> jobs)
    {
        // The held answer is a 500, so the batch ends through failed slot requests. The tests need
        // it to end, not to succeed.
        TestService::Reply held = TestService::Reply::json("{}", 500);
        held.delay = std::chrono::milliseconds(4000);
        service.on("POST", "/v1/media", held);
        // The callback shares ownership of the flag, so it can still write to it after a failed
        // assertion has ended the test body.
        auto done = std::make_shared<bool>(false);
        network.startUploads(std::move(jobs), [done](auto) { *done = true; });
        return done;
    }

    TestService service;
    OrvInterfacePreview interface;
    PackageNetwork network{interface, service.baseURL()};
    QWidget content;
    OrvMediaMain overlay{content, network, OrvMediaMain::Style::package(interface)};
};

// Follows one batch from start to end: hidden before it, one row per job in job order while it
// runs, hidden and empty again afterwards.
TEST_F(UploadsOverlay, ShowsOneRowPerJobOnlyWhileTheBatchRuns)
{
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_EQ(overlay.batch(), nullptr);

    QImage tall(40, 200, QImage::Format_ARGB32_Premultiplied);
    tall.fill(Qt::darkCyan);
    const auto jobs = std::vector{job(QStringLiteral("Kitchen"), tall), job(QStringLiteral("Hall")),
                                  job(QStringLiteral("Loft"))};
    const auto done = hold(jobs);
    // Waits for the overlay to take up the batch instead of expecting it as soon as the upload
    // call returns.
    ASSERT_TRUE(waitFor([&] { return overlay.batch() != nullptr; }));
    EXPECT_EQ(overlay.batch(), network.uploadModule());
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.geometry(), content.rect());
    ASSERT_EQ(overlay.rows().size(), 3u);
    for (std::size_t i = 0; i < jobs.size(); ++i)
        EXPECT_EQ(overlay.rows()[i]->taskNameText(), jobs[i]->taskName());
    // The 40 by 200 image is shown 24 high, and a job without an image has no image size at all.
    ASSERT_TRUE(overlay.rows()[0]->imageSize());
    EXPECT_EQ(overlay.rows()[0]->imageSize()->height(), 24);
    EXPECT_FALSE(overlay.rows()[1]->imageSize());
    const QColor title = OrvInterfacePreview::colorsUsed().hierarchyLow;
    // findChild returns the first label it meets, so the title has to come before the labels
    // inside the rows.
    EXPECT_EQ(overlay.findChild<QLabel *>()->text(), QStringLiteral("Uploading"));
    EXPECT_EQ(overlay.findChild<QLabel *>()->palette().color(QPalette::WindowText), title);

    // Marks one job as failed while the batch is still held. Its row must follow the job at once,
    // with an empty bar and a word in place of the percentage.
    jobs[2]->setProgress(TransferJob::failedProgress);
    EXPECT_EQ(overlay.rows()[2]->fillWidth(), 0);
    EXPECT_EQ(overlay.rows()[2]->percentText(), QStringLiteral("Failed"));

    ASSERT_TRUE(waitFor([&] { return *done; }, heldBatchEndMs));
    // A separate wait, because the completion callback may run before the overlay hides.
    EXPECT_TRUE(waitFor([&] { return !overlay.isVisible(); }));
    EXPECT_EQ(overlay.batch(), nullptr);
    EXPECT_TRUE(overlay.rows().empty());
}

TEST_F(UploadsOverlay, RowsBeyond420PointsScrollInAListOfAtMost580By420)
{
    std::vector<std::shared_ptr<OrvMedia::Uploader>> jobs;
    for (int i = 0; i < 12; ++i)
        jobs.push_back(job(QStringLiteral("Render %1").arg(i)));
    const auto done = hold(jobs);
    ASSERT_TRUE(waitFor([&] { return overlay.rows().size() == 12; }));
    QScrollArea *list = overlay.list();
    // A scroll range above zero means the rows are taller than the visible list. It is known only
    // after layout, hence the wait before the sizes are read.
    ASSERT_TRUE(waitFor([&] { return list->verticalScrollBar()->maximum() > 0; }));
    EXPECT_EQ(list->height(), OrvMediaMain::maximumListHeight);
    EXPECT_EQ(list->width(), OrvMediaMain::maximumListWidth);

    content.resize(400, 300); // a small window: the list stays inside it
    // The overlay follows the content's new size through the event loop, so the list is measured
    // only once the two match.
    ASSERT_TRUE(waitFor([&] { return overlay.geometry() == content.rect(); }));
    EXPECT_LE(list->width(), 400);
    EXPECT_LE(list->height(), 300);
    // Lets the held batch finish before the fixture's members are destroyed.
    ASSERT_TRUE(waitFor([&] { return *done && !overlay.isVisible(); }, heldBatchEndMs));
}

// With no jobs there are no slot requests to wait for, yet the completion must still be called and
// the overlay must let go of the batch.
TEST_F(UploadsOverlay, AnEmptyBatchShowsForAMomentAndGoes)
{
    bool done = false;
    network.startUploads(OrvMediaCore::Uploads{}, [&](auto) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(waitFor([&] { return overlay.batch() == nullptr && !overlay.isVisible(); }));
}

} // namespace
