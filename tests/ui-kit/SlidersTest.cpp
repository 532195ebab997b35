#include "tests/support/QtWait.h"

#include "ui-kit/DreamSlider.h"
#include "ui-kit/SliderRule.h"
#include "ui-kit/VaroSlider.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr Qt::Alignment leading = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment trailing = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment bottom = Qt::AlignBottom | Qt::AlignHCenter;
constexpr Qt::Alignment top = Qt::AlignTop | Qt::AlignHCenter;

VaroSlider::Layer fill(QColor color)
{
    return [color](QPainter &p, const QRectF &rect) { p.fillRect(rect, color); };
}

} // namespace

TEST(SliderRule, OrientationComesFromTheAlignment)
{
    EXPECT_TRUE(slider::isHorizontal(leading));
    EXPECT_TRUE(slider::isHorizontal(trailing));
    for (Qt::Alignment other :
         {top, bottom, Qt::Alignment(Qt::AlignCenter), Qt::AlignTop | Qt::AlignLeft, Qt::Alignment(Qt::AlignLeft)})
        EXPECT_FALSE(slider::isHorizontal(other)) << int(other);
}

TEST(SliderRule, LeadingSetsTheClampedValueOthersItsMirror)
{
    struct Case {
        Qt::Alignment alignment;
        QPointF at;
        double min, max, expected;
    };
    const QSizeF size(200, 100);
    const Case cases[] = {
        // Leading: the share of the width times max, clamped to [min, max].
        {leading, {0, 50}, 0, 100, 0},
        {leading, {100, 50}, 0, 100, 50},
        {leading, {260, 50}, 0, 100, 100},
        {leading, {-20, 50}, 0, 100, 0},
        {leading, {0, 50}, 10, 100, 10},
        // Trailing: max minus the clamped value, full at the leading edge.
        {trailing, {0, 50}, 0, 100, 100},
        {trailing, {200, 50}, 0, 100, 0},
        {trailing, {50, 50}, 0, 1, 0.75},
        {trailing, {0, 50}, 10, 100, 90},
        {trailing, {-40, 50}, 10, 100, 90},
        {trailing, {200, 50}, 10, 100, 0},
        {trailing, {300, 50}, 10, 100, 0},
        // Vertical: the same mirror along the height, full at the top, whatever the alignment.
        {bottom, {100, 0}, 0, 100, 100},
        {bottom, {100, 100}, 0, 100, 0},
        {top, {100, 0}, 0.2, 1, 0.8},
        {top, {100, -30}, 0.2, 1, 0.8},
        {top, {100, 100}, 0.2, 1, 0},
        {Qt::AlignTop | Qt::AlignLeft, {0, 25}, 0, 1, 0.75},
    };
    for (const Case &c : cases) {
        const double v = slider::valueAt(c.alignment, c.at, size, c.min, c.max);
        const std::string where = std::to_string(int(c.alignment)) + " at " + std::to_string(c.at.x()) + ","
                                  + std::to_string(c.at.y()) + " in [" + std::to_string(c.min) + ", "
                                  + std::to_string(c.max) + "]";
        EXPECT_NEAR(v, c.expected, 1e-6) << where;
        // Leading values stay in [min, max]; mirrored ones in [0, max - min].
        const bool mirrored = c.alignment != leading;
        EXPECT_GE(v, mirrored ? 0 : c.min) << where;
        EXPECT_LE(v, mirrored ? c.max - c.min : c.max) << where;
    }
    // Single precision: a third of the length arrives as the float nearest a third, mirrored after.
    EXPECT_EQ(slider::valueAt(leading, {100, 0}, {300, 10}, 0, 1), double(float(1.0 / 3.0)));
    EXPECT_EQ(slider::valueAt(trailing, {100, 0}, {300, 10}, 0, 1), 1 - double(float(1.0 / 3.0)));
    // A zero-sized slider takes min.
    EXPECT_EQ(slider::valueAt(leading, {5, 5}, {0, 0}, 3, 9), 3);
    EXPECT_EQ(slider::valueAt(bottom, {5, 5}, {0, 0}, 3, 9), 6);
}

TEST(SliderRule, FillGrowsFromTheAlignedEdge)
{
    const QRectF track(0, 0, 200, 40);
    EXPECT_EQ(slider::fillRect(leading, track, 25, 100), QRectF(0, 0, 50, 40));
    EXPECT_EQ(slider::fillRect(trailing, track, 25, 100), QRectF(150, 0, 50, 40));
    EXPECT_EQ(slider::fillRect(bottom, QRectF(0, 0, 40, 200), 50, 100), QRectF(0, 100, 40, 100));
    EXPECT_EQ(slider::fillRect(leading, track, 10, 100).width(), 20); // min plays no part in the fill
    EXPECT_EQ(slider::fillRect(leading, track, 5, 0).width(), 0);
}

TEST(VaroSlider, PressAndDragSetTheValueAndReportIt)
{
    VaroSlider s(leading, 10, 100, fill(Qt::red), fill(Qt::gray), 12);
    s.resize(200, 40);
    s.setIcon({QStringLiteral("sun.haze.fill"), 4, Qt::white});
    s.show();
    QSignalSpy changed(&s, &VaroSlider::changed);

    // A press without movement sets the value at the point; the release reports it again.
    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_DOUBLE_EQ(s.percentage(), 50);
    QTest::mouseMove(&s, QPoint(0, 20));
    EXPECT_DOUBLE_EQ(s.percentage(), 10);
    QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(0, 20));
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.at(2).at(0).toDouble(), 10);

    // The fill at min is min / max of the length, not empty; the icon is three quarters of the height.
    EXPECT_EQ(s.fillRect(), QRectF(0, 0, 20, 40));
    EXPECT_EQ(s.iconRect(), QRectF(0, 5, 30, 30));
    const QImage shot = s.grab().toImage();
    EXPECT_EQ(shot.pixelColor(18, 38), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(150, 20), QColor(Qt::gray));
    EXPECT_NE(shot.pixelColor(1, 1), QColor(Qt::red)); // rounded corner clipped
}

TEST(DreamSlider, RestsAsATileAndGrowsWhileDragging)
{
    DreamSlider s(leading, 0, 1, {QSizeF(40, 40), QSizeF(200, 40), Qt::blue, Qt::gray});
    s.resize(200, 40);
    s.setPercentage(0.5);
    s.show();
    // At rest: a square tile of the thickness at the frame's top-leading corner.
    EXPECT_EQ(s.frameRect(), QRectF(80, 0, 40, 40));
    EXPECT_EQ(s.trackRect(), QRectF(80, 0, 40, 40));
    EXPECT_EQ(s.iconRect(), QRectF(85, 5, 30, 30));

    QSignalSpy changed(&s, &DreamSlider::changed);
    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(150, 20));
    EXPECT_TRUE(s.isChanging());
    EXPECT_DOUBLE_EQ(s.percentage(), 0.75);
    ASSERT_TRUE(waitFor([&] { return s.expansion() == 1; }));
    EXPECT_EQ(s.trackRect(), QRectF(0, 0, 200, 40));
    EXPECT_EQ(s.barRect(), QRectF(0, 0, 150, 40));
    EXPECT_EQ(s.iconRect(), QRectF(0, 5, 30, 30)); // at the alignment while dragging
    const QImage shot = s.grab().toImage();
    EXPECT_EQ(shot.pixelColor(100, 20), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(170, 20), QColor(Qt::gray));

    // Ending the drag without moving reports the value once more and springs back to the tile.
    QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(150, 20));
    EXPECT_FALSE(s.isChanging());
    ASSERT_EQ(changed.count(), 2);
    EXPECT_DOUBLE_EQ(changed.at(1).at(0).toDouble(), 0.75);
    ASSERT_TRUE(waitFor([&] { return s.expansion() == 0; }));
    EXPECT_EQ(s.trackRect(), QRectF(80, 0, 40, 40));
}

TEST(DreamSlider, VerticalValueGrowsTowardsTheTop)
{
    DreamSlider s(top, 0.2, 1, {QSizeF(40, 40), QSizeF(40, 200), Qt::blue, Qt::gray});
    s.resize(40, 200);
    s.show();
    // Written from max - min at the top down to 0 at the bottom.
    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(20, 0));
    EXPECT_DOUBLE_EQ(s.percentage(), 0.8);
    QTest::mouseMove(&s, QPoint(20, 199));
    EXPECT_NEAR(s.percentage(), 0, 0.01);
    QTest::mouseMove(&s, QPoint(20, 400));
    EXPECT_DOUBLE_EQ(s.percentage(), 0);
    QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(20, 400));
}
