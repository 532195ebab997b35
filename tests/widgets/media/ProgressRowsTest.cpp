/*
 * Feeds progress values to the upload row, the compression row and the download bar, and compares
 * the text and the filled width each one reports. The rows listen to a fixture job whose values
 * the test sets, while the bar is given its progress directly. Values outside 0 to 1 are clamped,
 * and two cases stand apart: the failed marker in the rows and an absent value in the bar.
 */
#include "widgets/media/IndicatorBar.h"
#include "widgets/media/CompressorItemView.h"
#include "service/media/TransferJob.h"
#include "widgets/media/JobRowView.h"

#include <QLayout>

#include <gtest/gtest.h>

namespace {

// A job whose name, image and progress the test sets.
class FixtureJob : public TransferJob {
public:
    QString taskName() const override { return "Uploading Loft"; }
    std::optional<QImage> image() const override { return image_; }
    std::optional<QImage> systemImage() const override { return std::nullopt; }

    // The image is stored before the progress is set and the change is signalled, so a row that
    // reads the job on either sees both new values. Leaving the image out clears the earlier one.
    void set(double progress, std::optional<QImage> image = std::nullopt)
    {
        image_ = std::move(image);
        setProgress(progress);
        Q_EMIT changed();
    }

private:
    std::optional<QImage> image_;
};

QImage tallImage()
{
    QImage image(40, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkCyan);
    return image;
}

} // namespace

TEST(JobRowView, PercentTextsFillAndFailure)
{
    struct Case {
        double progress;
        const char *upload;
        const char *compression;
        double fill; // of a 300-wide bar
    };
    // The fill is the clamped progress times 300: 0.425 gives 127.5, while 1.7 counts as 1 and
    // gives 300. The upload text rounds to whole percents and the compression text keeps six
    // decimals.
    const Case cases[] = {
        {0, "0%", "0.000000%", 0},
        {0.125, "12%", "12.500000%", 37.5}, // the exact tie 12.5 goes to the even neighbour
        {0.375, "38%", "37.500000%", 112.5},
        {0.425, "42%", "42.500000%", 127.5},
        {1, "100%", "100.000000%", 300},
        {1.7, "100%", "100.000000%", 300},
        {-0.3, "0%", "0.000000%", 0},
        {TransferJob::failedProgress, "Failed", "Failed", 0},
    };
    FixtureJob job;
    JobRowView upload(job, JobRowSettings::upload());
    CompressorItemView compression(job);
    // Both rows watch the same job. A width of 300 lets the fill column be compared without
    // scaling.
    for (JobRowView *row : std::initializer_list<JobRowView *>{&upload, &compression}) {
        row->resize(300, 120);
        row->show();
    }
    for (const Case &c : cases) {
        // The rows are read straight after this call with no event loop in between, so they have
        // to be up to date when it returns.
        job.set(c.progress);
        EXPECT_EQ(upload.percentText(), c.upload) << c.progress;
        EXPECT_EQ(compression.percentText(), c.compression) << c.progress;
        EXPECT_DOUBLE_EQ(upload.fillWidth(), c.fill) << c.progress;
    }
    EXPECT_EQ(upload.taskNameText(), "Uploading Loft");
}

TEST(JobRowView, UploadImagesAreCappedAtSixtyPoints)
{
    FixtureJob job;
    JobRowView upload(job, JobRowSettings::upload());
    CompressorItemView compression(job);
    EXPECT_FALSE(upload.imageSize().has_value());
    job.set(0.5, tallImage());
    // Scaled to fit a height of 60: 200 shrinks by 0.3, so the width goes from 40 to 12. The
    // compression row keeps the full size.
    EXPECT_EQ(upload.imageSize(), QSize(12, 60));
    EXPECT_EQ(compression.imageSize(), QSize(40, 200));
    job.set(0.5);
    EXPECT_FALSE(upload.imageSize().has_value());
}

TEST(IndicatorBar, AbsentTakesNoSpaceAndValuesShowTwoDecimals)
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *bar = new IndicatorBar(Qt::blue);
    layout->addWidget(bar);
    page.resize(332, 200);
    page.show();
    // A new bar has no progress yet and stays hidden, so the layout gives it no room.
    EXPECT_FALSE(bar->isVisible());

    struct Case {
        double progress;
        const char *text;
        double fill; // of the 300-wide bar inside the padding
    };
    const Case cases[] = {
        {0, "Downloading • 0.00%", 0},     {0.425, "Downloading • 42.50%", 127.5}, {1, "Downloading • 100.00%", 300},
        {2, "Downloading • 100.00%", 300}, {-1, "Downloading • 0.00%", 0},
    };
    for (const Case &c : cases) {
        bar->setProgress(c.progress);
        // Applies the pending layout now, because the expected fill below is worked out from the
        // bar's current width.
        layout->activate();
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->text(), QString::fromUtf8(c.text)) << c.progress;
        // The page's margins make the bar narrower than 332, so the expected fill is scaled to its
        // real inner width, which is 32 less than the bar. For a bar 310 wide, 127.5 becomes 127.5
        // * 278 / 300 = 118.15.
        EXPECT_DOUBLE_EQ(bar->fillWidth(), c.fill * (bar->width() - 32) / 300) << c.progress;
    }
    // Only an absent value hides the bar; -1 above still showed it at 0.00%.
    bar->setProgress(std::nullopt);
    EXPECT_FALSE(bar->isVisible());
}
