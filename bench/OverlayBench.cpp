// The overlay shell repaints on the main thread: the loading indicator every frame while it runs, a
// skeleton every frame while it shimmers. These measure one such frame at window-typical sizes.
#include "service/account/OrvInterfacePreview.h"
#include "widgets/loading/SkeletonView.h"
#include "widgets/overlay/EdgeMaskEffect.h"
#include "widgets/overlay/FullScreenLoadingIndicatorIndefiniteView.h"
#include "ui-kit/BlurView.h"

#include <QCoreApplication>
#include <QGraphicsEffect>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QWindow>

#include <benchmark/benchmark.h>

// One frame of the 1280 x 800 loading indicator, masked to the window's edge.
void BM_MaskedLoadingFrame(benchmark::State &state)
{
    OrvInterfacePreview engine;
    FullScreenLoadingIndicatorIndefiniteView view(engine);
    view.resize(1280, 800);
    EdgeMaskEffect::apply(view);
    QImage target(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::transparent);
        view.QWidget::render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_MaskedLoadingFrame)->Unit(benchmark::kMillisecond);

namespace {

// A page of 24 cards, each a title and two lines of text.
QWidget *cardPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    for (int i = 0; i < 24; ++i) {
        auto *card = new QLabel(QStringLiteral("Harbour Loft %1\nFour rooms and a terrace\nOpen on Sundays").arg(i));
        grid->addWidget(card, i / 4, i % 4);
    }
    return page;
}

} // namespace

// One frame of a shimmering skeleton of a page of 24 cards.
void BM_SkeletonFrame(benchmark::State &state)
{
    SkeletonView skeleton(cardPage());
    skeleton.setShimmering(true);
    skeleton.resize(1000, 700);
    QImage target(1000, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::white);
        skeleton.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_SkeletonFrame)->Unit(benchmark::kMillisecond);

// One step of a shimmering skeleton filling a 1280 x 800 window under an overlay as the upload panel
// draws it: a blurred backdrop over the whole window and a 480 x 360 list on a blur of its own. The
// window repaints what the step made dirty, as on screen.
void BM_ShimmerUnderBlurFrame(benchmark::State &state)
{
    QWidget window;
    window.resize(1280, 800);
    auto *skeleton = new SkeletonView(cardPage(), &window);
    skeleton->setGeometry(window.rect());
    skeleton->setShimmering(true);
    auto *panel = new QWidget(&window);
    panel->setGeometry(window.rect());
    (new BlurView(panel))->setGeometry(panel->rect());
    (new BlurView(panel))->setGeometry(400, 220, 480, 360);
    window.show();
    while (!window.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    for (auto _ : state) {
        skeleton->graphicsEffect()->update();
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window, &request);
    }
}
BENCHMARK(BM_ShimmerUnderBlurFrame)->Unit(benchmark::kMillisecond);
