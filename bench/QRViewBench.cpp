// The QR view repaints on every resize, scroll and scheme change. It keeps its code image per text and accent;
// this compares a repaint of the view from the kept image with the same repaint when the code has to be made
// again (the accent alternates between two colours, so each paint makes it anew). Target: kept at least 20 times cheaper.
#include "widgets/QRView.h"
#include "widgets/ShareEngine.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// The view only shares or asks for folders from its menu, which the benchmark never opens.
class IdleEngine : public ShareEngine {
public:
    void share(std::vector<ShareItem>) override {}
    void setFilePicker(FilePickerEvent) override {}
    void notify(NotificationItem) override {}
};

const QString link = QStringLiteral("https://pelmox.test/showcase/3F2504E0-4F89-11D3-9A0C-0305E82C3301");
const QSize viewSize(220, 220);

double microsecondsPerPaint(const std::function<void(QImage &)> &paint)
{
    constexpr int paints = 50;
    QImage image(viewSize, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < paints; ++i)
        paint(image);
    benchmark::DoNotOptimize(image.constBits());
    return double(timer.nsecsElapsed()) / paints / 1000;
}

void BM_QRViewKeptVsGenerated(benchmark::State &state)
{
    IdleEngine engine;
    QRView view(link, engine);
    view.resize(viewSize);
    // Alternating the accent makes the view make its code again on every paint, through the same paint.
    QPalette palettes[2] = {view.palette(), view.palette()};
    palettes[0].setColor(QPalette::Highlight, QColor(10, 132, 255));
    palettes[1].setColor(QPalette::Highlight, QColor(255, 59, 48));
    view.setPalette(palettes[0]);
    int turn = 0;
    const auto kept = [&](QImage &image) { view.render(&image); };
    const auto generated = [&](QImage &image) {
        view.setPalette(palettes[++turn % 2]);
        view.render(&image);
    };
    microsecondsPerPaint(kept); // the first paint makes the image
    double keptTime = 0;
    double generatedTime = 0;
    for (auto _ : state) {
        keptTime += microsecondsPerPaint(kept);
        generatedTime += microsecondsPerPaint(generated);
    }
    const double n = double(state.iterations());
    state.counters["kept_us"] = keptTime / n;
    state.counters["generated_us"] = generatedTime / n;
    state.counters["ratio"] = generatedTime / keptTime;
    state.counters["target_ratio"] = 20;
}
BENCHMARK(BM_QRViewKeptVsGenerated)->Unit(benchmark::kMillisecond);

} // namespace
