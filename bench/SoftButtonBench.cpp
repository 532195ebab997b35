// A soft button repaints on every hover and press: its shadows are blurred layers, so the style keeps them cached.
// This compares a repaint from the cached layers with rebuilding them per paint (what the style would do without
// the cache). Target: cached at least 10 times cheaper.
#include "ui-kit/ImageEffects.h"
#include "ui-kit/Shapes.h"
#include "widgets/Neumorphic.h"
#include "widgets/SoftButtonStyle.h"
#include "widgets/SoftShadow.h"

#include <QElapsedTimer>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

const QRectF body(20, 20, 200, 50);

QPainterPath rounded(const QRectF &rect)
{
    return kit::circularRoundedRect(rect, 12);
}

const Neumorphic colors{ColorScheme::light};

QImage canvas()
{
    QImage image(240, 90, QImage::Format_ARGB32_Premultiplied);
    image.fill(colors.mainColor());
    return image;
}

void label(QPainter &painter, const QRectF &rect, const std::optional<QColor> &color)
{
    painter.fillRect(QRectF(rect.center() - QPointF(20, 5), QSizeF(40, 10)), color.value_or(Qt::black));
}

// Both layers of the button, from scratch.
void paintRebuilt(QPainter &painter, bool pressed)
{
    const QRectF local(QPointF(0, 0), body.size());
    QImage surface = effects::layer(local.size(), 1);
    QPainter p(&surface);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(rounded(local), colors.mainColor());
    if (pressed) {
        p.drawImage(QPointF(0, 0), SoftInnerShadow{colors.darkShadowColor(), colors.lightShadowColor(), 0.15, 3}.render(
                                       rounded(local), local.size(), 1));
        p.end();
        painter.drawImage(body.topLeft(), surface);
    } else {
        p.end();
        SoftOuterShadow{colors.lightShadowColor(), colors.darkShadowColor(), 6, 3}.paint(painter, surface,
                                                                                         body.topLeft());
    }
    label(painter, body, Qt::black);
}

double microsecondsPerPaint(const std::function<void(QPainter &, bool)> &paint)
{
    constexpr int paints = 40;
    QImage image = canvas();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < paints; ++i) {
        QPainter p(&image);
        paint(p, i % 2 == 1);
    }
    benchmark::DoNotOptimize(image.constBits());
    return double(timer.nsecsElapsed()) / paints / 1000;
}

void BM_SoftButtonCachedVsRebuilt(benchmark::State &state)
{
    const SoftButtonStyle style({.shape = rounded,
                                 .mainColor = colors.mainColor(),
                                 .textColor = colors.secondaryColor(),
                                 .darkShadowColor = colors.darkShadowColor(),
                                 .lightShadowColor = colors.lightShadowColor()});
    const auto cached = [&](QPainter &p, bool pressed) {
        p.setRenderHint(QPainter::Antialiasing);
        style.paint(p, ButtonPaintState{body, pressed, pressed ? 1.0 : 0.0, ColorScheme::light, 1, {}, {}, {}}, label);
    };
    // The layers are built on the first paint of each state; what repeats is the repaint from them.
    microsecondsPerPaint(cached);
    double cachedTime = 0;
    double rebuiltTime = 0;
    for (auto _ : state) {
        cachedTime += microsecondsPerPaint(cached);
        rebuiltTime += microsecondsPerPaint(paintRebuilt);
    }
    const double n = double(state.iterations());
    state.counters["cached_us"] = cachedTime / n;
    state.counters["rebuilt_us"] = rebuiltTime / n;
    state.counters["ratio"] = rebuiltTime / cachedTime;
    state.counters["target_ratio"] = 10;
}
BENCHMARK(BM_SoftButtonCachedVsRebuilt)->Unit(benchmark::kMillisecond);

} // namespace
