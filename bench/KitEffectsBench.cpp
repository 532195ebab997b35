// Kit drawing runs on the main thread inside paint events: each frame of a 60 Hz window has about
// 16 ms for everything. These measure the blur and glow paths at window-typical sizes.
#include "client-ui/EdgeMaskView.h"
#include "client-ui/FullScreenLoadingIndicatorIndefiniteView.h"
#include "OrvAuth/InterfaceEngine.h"
#include "ui-kit/BlurView.h"
#include "ui-kit/ImageEffects.h"
#include "ui-kit/ShaGlow.h"

#include <QApplication>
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
void BM_GlowCardCached(benchmark::State &state)
{
    QImage card(300, 200, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::blue);
    const ShaGlow glow = ShaGlow::preset(ShaGlow::Size::large, QColor(Qt::black), 18);
    QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        glow.paint(p, card, QPointF(50, 50), ColorScheme::light);
    }
}
BENCHMARK(BM_GlowCardCached)->Unit(benchmark::kMicrosecond);

// A dynamic glow of the same 300 x 200 content, cached.
void BM_GlowDynamicCached(benchmark::State &state)
{
    QImage card(300, 200, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::blue);
    const ShaGlow glow{8, 0.9, {0, 3}, ShaGlow::Dynamic{}, std::nullopt};
    QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        glow.paint(p, card, QPointF(50, 50), ColorScheme::dark);
    }
}
BENCHMARK(BM_GlowDynamicCached)->Unit(benchmark::kMicrosecond);

class AccentEngine final : public InterfaceEngine {
public:
    AccentEngine() { colors_.accent = QColor(86, 105, 245); }
    const ColorSet &colors() const override { return colors_; }
    ModalValue modal() const override { return nullptr; }
    void setModal(ModalValue) override {}
    std::optional<ToastType> currentToast() const override { return std::nullopt; }
    void setToast(std::optional<ToastType>) override {}
    BaseViewValue baseView() const override { return nullptr; }
    void setBaseView(BaseViewValue) override {}
    NavigationPage navigationView() const override { return nullptr; }
    void setNavigationView(NavigationPage) override {}
    History<NavigationPage> &navigationHistory() override { return history_; }
    OverlayValue overlayView() const override { return nullptr; }
    void setOverlayView(OverlayValue) override {}
    std::optional<NotificationItem> notification() const override { return std::nullopt; }
    void setNotification(std::optional<NotificationItem>) override {}
    bool isNotOnboarding() const override { return true; }
    bool isMainView() const override { return true; }
    bool loadIndefinite() const override { return true; }
    void setLoadIndefinite(bool) override {}
    std::optional<QColor> edgeColor() const override { return std::nullopt; }
    void setEdgeColor(std::optional<QColor>) override {}

private:
    ColorSet colors_;
    History<NavigationPage> history_{nullptr};
};

// One frame of the 1280 x 800 loading indicator: the blurred patch comes from the cache and is
// only turned, then the two panels are filled.
void BM_LoadingIndicatorFrame(benchmark::State &state)
{
    AccentEngine engine;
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

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
