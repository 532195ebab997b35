#pragma once

#include "RatioReporter.h"

#include "features/discovery/LargeShowcaseCellView.h"

#include "platform/image/RemoteImage.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

// What the benchmarks that scroll pages of showcase cards share.
namespace card_scroll {

// A photo-sized JPEG; distinct indexes give distinct pictures, so the decoded-picture cache does real work.
inline QByteArray photo(int index)
{
    QImage image(1600, 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 1600, 1000);
    fill.setColorAt(0, QColor::fromHsv(index * 15 % 360, 90, 220));
    fill.setColorAt(1, QColor::fromHsv((index * 15 + 120) % 360, 140, 90));
    painter.fillRect(image.rect(), fill);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// Runs queued work until every card in view shows its picture (ten seconds at most).
inline void settle(const QWidget &view)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QApplication::processEvents();
        const auto cards = view.findChildren<LargeShowcaseCellView *>();
        if (std::all_of(cards.begin(), cards.end(), [](auto *card) { return card->picture().hasImage(); })
            || waited.elapsed() > 10000)
            return;
    }
}

// The calling thread's own CPU time: what a frame costs it on an idle machine.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One pass from the top of bar to its end, a wheel notch per frame, each frame drawn from view: the
// wall and main-thread CPU milliseconds of every frame.
inline void timeScroll(QWidget &view, QScrollBar &bar, int notch, std::vector<double> &wall, std::vector<double> &cpu)
{
    QImage frame(view.size() * view.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(view.devicePixelRatio());
    wall.clear();
    cpu.clear();
    for (int y = 0; y <= bar.maximum(); y += notch) {
        QElapsedTimer timer;
        timer.start();
        const double start = threadCpuMs();
        bar.setValue(y);
        QApplication::processEvents();
        view.render(&frame);
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(threadCpuMs() - start);
    }
}

inline double percentile(std::vector<double> samples, double p)
{
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, std::size_t(p * double(samples.size())))];
}

// What a pass of timeScroll gives, against the frame budget: the wall time per frame (median and
// 95th percentile) after what, then the main thread's CPU per frame.
inline void printFrameSummary(const char *what, const std::vector<double> &wall, const std::vector<double> &cpu,
                              double budgetMs)
{
    if (wall.empty())
        return;
    const double median = percentile(wall, 0.5);
    std::printf("%s: median frame %.2f ms, 95th percentile %.2f ms (target: median within %.0f ms; %.2f of the "
                "target)\n",
                what, median, percentile(wall, 0.95), budgetMs, median / budgetMs);
    std::printf("main thread CPU per frame: median %.2f ms, 95th percentile %.2f ms (%.2f of the target)\n",
                percentile(cpu, 0.5), percentile(cpu, 0.95), percentile(cpu, 0.5) / budgetMs);
}

// The main of a scroll benchmark: offscreen unless a platform is named, no service and no preview mode;
// runs the benchmarks, then summary prints what they measured.
inline int runOffscreen(int argc, char **argv, const std::function<void()> &summary)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("PELMOX_BASE_URL");
    qunsetenv("PELMOX_PREVIEW");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summary();
    benchmark::Shutdown();
    return 0;
}

} // namespace card_scroll
