/*
 * Checks what an OptionalView shows without a value: a shimmering skeleton made from the sample,
 * with its text covered, or the plain sample when the PELMOX_PREVIEW variable is 1. The card
 * builder makes both sample and real content, and counting dark pixels shows whether text can
 * still be seen.
 */
#include "widgets/loading/OptionalView.h"
#include "widgets/loading/RedactionEffect.h"
#include "widgets/loading/SkeletonView.h"
#include "ui-kit/Shimmer.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// White background and black text are set here, so the pixel count does not depend on the
// desktop's theme.
QWidget *card(const QString &title)
{
    auto *widget = new QWidget;
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    widget->setPalette(pal);
    auto *layout = new QVBoxLayout(widget);
    auto *label = new QLabel(title);
    label->setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    layout->addWidget(label);
    layout->addStretch();
    return widget;
}

// A pixel is dark when its grey value is below 100: black text gives 0, the white card 255.
int darkPixels(const QImage &image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    return dark;
}

} // namespace

TEST(OptionalView, MissingValueShowsAShimmeringRedactedSkeletonUntilTheOwnerPassesOne)
{
    // The variable belongs to the whole process and affects the state the view starts in, so it is
    // cleared before the view is built.
    qunsetenv("PELMOX_PREVIEW");
    OptionalView<QString> view(QStringLiteral("Sample headline"), std::nullopt, card);
    view.resize(300, 120);
    view.show();
    ASSERT_EQ(view.state(), RecordViewBase::State::skeleton);
    auto *skeleton = qobject_cast<SkeletonView *>(view.current());
    EXPECT_TRUE(qobject_cast<Shimmer *>(skeleton->graphicsEffect()));
    EXPECT_TRUE(skeleton->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The sample's text is replaced by a placeholder bar inside the label.
    const auto *label = skeleton->findChild<QLabel *>();
    const auto bars = RedactionEffect::placeholders(*skeleton->content());
    ASSERT_EQ(bars.size(), 1u);
    // The label's rectangle is mapped into the content's coordinates to compare it with the bar.
    const QRectF labelRect(label->mapTo(skeleton->content(), QPoint(0, 0)), QSizeF(label->size()));
    EXPECT_TRUE(labelRect.contains(bars[0]));
    // The bar is as wide as the text, not as the label, give or take 2 pixels.
    EXPECT_NEAR(bars[0].width(), QFontMetricsF(label->font()).horizontalAdvance(label->text()), 2);

    view.setValue(QStringLiteral("Open house"));
    EXPECT_EQ(view.state(), RecordViewBase::State::content);
    EXPECT_EQ(view.current()->findChild<QLabel *>()->text(), QStringLiteral("Open house"));
    EXPECT_FALSE(view.current()->graphicsEffect());
}

TEST(OptionalView, RedactionHidesTheText)
{
    QWidget *content = card(QStringLiteral("Sample headline"));
    content->resize(300, 80);
    const int plain = darkPixels(content->grab().toImage());
    SkeletonView skeleton(content);
    skeleton.resize(300, 80);
    // Shows that the count does see the text; without this, the zero below would prove nothing.
    EXPECT_GT(plain, 50);
    EXPECT_EQ(darkPixels(skeleton.grab().toImage()), 0);
}

TEST(OptionalView, PreviewModeShowsTheSampleUnredacted)
{
    qputenv("PELMOX_PREVIEW", "1");
    OptionalView<QString> preview(QStringLiteral("Sample headline"), std::nullopt, card);
    EXPECT_EQ(preview.state(), RecordViewBase::State::content);
    // A value other than 1, here "yes", leaves the skeleton in place.
    qputenv("PELMOX_PREVIEW", "yes");
    OptionalView<QString> other(QStringLiteral("Sample headline"), std::nullopt, card);
    EXPECT_EQ(other.state(), RecordViewBase::State::skeleton);
    qunsetenv("PELMOX_PREVIEW");
}
