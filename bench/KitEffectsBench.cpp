// Kit drawing runs on the main thread inside paint events: each frame of a 60 Hz window has about
// 16 ms for everything. These measure the blur and glow paths at window-typical sizes.
#include "service/account/OrvInterfacePreview.h"
#include "widgets/overlay/EdgeMaskView.h"
#include "widgets/overlay/FullScreenLoadingIndicatorIndefiniteView.h"
#include "ui-kit/BlurView.h"
#include "ui-kit/ImageEffects.h"
#include "ui-kit/ShaGlow.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

QImage scene(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0, 139, 203));
    g.setColorAt(1, QColor(247, 71, 168));
    p.fillRect(image.rect(), g);
    for (int i = 0; i < 20; ++i)
        p.fillRect(QRect(i * 64, (i % 4) * 150, 40, 200), i % 2 ? Qt::white : Qt::darkGreen);
    return image;
}

// A full-resolution blur of a 1280 x 800 backdrop: what BlurView avoids by downscaling.
void BM_BlurFullBackdrop(benchmark::State &state)
{
    const QImage source = scene(QSize(1280, 800));
    for (auto _ : state) {
        QImage image = source;
        effects::gaussianBlur(image, BlurView::blurRadius, effects::Edges::clamp);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BlurFullBackdrop)->Unit(benchmark::kMillisecond);

// One paint of a 1280 x 800 BlurView: render what lies beneath at a quarter, blur, scale up, tint.
void BM_BlurViewPaint(benchmark::State &state)
{
    QWidget window;
    window.resize(1280, 800);
    auto *backdrop = new QLabel(&window);
    backdrop->setPixmap(QPixmap::fromImage(scene(QSize(1280, 800))));
    backdrop->setGeometry(window.rect());
    auto *blur = new BlurView(&window);
    blur->setGeometry(window.rect());
    QImage target(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        blur->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_BlurViewPaint)->Unit(benchmark::kMillisecond);

// Making the colour glow of a 300 x 200 card (what a cache miss costs).
void BM_GlowCardBuild(benchmark::State &state)
{
    QImage card(300, 200, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::blue);
    for (auto _ : state) {
        QImage glow = effects::shadow(card, Qt::black, 8);
        benchmark::DoNotOptimize(glow.constBits());
    }
}
BENCHMARK(BM_GlowCardBuild)->Unit(benchmark::kMicrosecond);

// Painting a 300 x 200 card with its glow from the cache, as every repaint after the first does.
void BM_GlowCardCached(benchmark::State &state, const ShaGlow &glow, ColorScheme scheme)
{
    QImage card(300, 200, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::blue);
    QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        glow.paint(p, card, QPointF(50, 50), scheme);
    }
}
BENCHMARK_CAPTURE(BM_GlowCardCached, colour, ShaGlow::preset(ShaGlow::Size::large, QColor(Qt::black), 18),
                  ColorScheme::light)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GlowCardCached, dynamic, ShaGlow{8, 0.9, {0, 3}, ShaGlow::Dynamic{}, std::nullopt},
                  ColorScheme::dark)
    ->Unit(benchmark::kMicrosecond);

// One frame of the 1280 x 800 loading indicator: the blurred patch comes from the cache and is
// only turned, then the two panels are filled.
void BM_LoadingIndicatorFrame(benchmark::State &state)
{
    OrvInterfacePreview engine;
    FullScreenLoadingIndicatorIndefiniteView view(engine);
    for (auto _ : state) {
        QImage frame = view.render(QSizeF(1280, 800), 1);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_LoadingIndicatorFrame)->Unit(benchmark::kMillisecond);

// The 1280 x 800 edge mask: drawn once, then taken from the cache.
void BM_EdgeMask(benchmark::State &state)
{
    for (auto _ : state) {
        QImage mask = EdgeMaskView::render(QSizeF(1280, 800), 1);
        benchmark::DoNotOptimize(mask.constBits());
    }
}
BENCHMARK(BM_EdgeMask)->Unit(benchmark::kMillisecond);

} // namespace
