/*
 * Drives a timed run on one repeating timer: poll() first waits for a card to click, then for the
 * scene's readiness object, whose signal ends the run through report().
 */
#include "app/ShowcaseOpeningProbe.h"

#include "features/discovery/ShowcaseCell.h"
#include "scene/SceneReadiness.h"

#include <QApplication>

#include <cstdio>

namespace {

constexpr int pollInterval = 2;    // ms
constexpr qint64 patience = 60000; // ms

} // namespace

ShowcaseOpeningProbe::ShowcaseOpeningProbe(QWidget &window) : QObject(&window), window_(&window)
{
    poll_.setInterval(pollInterval);
    connect(&poll_, &QTimer::timeout, this, &ShowcaseOpeningProbe::poll);
    // Counts from construction, not from start(), and the message tells which of the two waits was
    // still open.
    QTimer::singleShot(patience, this,
                       [this] { fail(clicked_ ? "the showcase did not get ready" : "no showcase card showed"); });
}

void ShowcaseOpeningProbe::start()
{
    poll_.start();
    poll();
}

void ShowcaseOpeningProbe::poll()
{
    if (!window_)
        return;
    if (!clicked_) {
        ShowcaseCell *card = window_->findChild<ShowcaseCell *>();
        if (!card || !card->isVisible())
            return;
        clicked_ = true;
        // Started before the click, so work done inside click() is counted.
        sinceClick_.start();
        card->click();
        return;
    }
    SceneReadiness *readiness = window_->findChild<SceneReadiness *>();
    if (!readiness)
        return;
    // Another poll would connect a second time and report twice.
    poll_.stop();
    connect(readiness, &SceneReadiness::readyChanged, this, [this](bool ready) {
        if (ready)
            report();
    });
}

void ShowcaseOpeningProbe::report()
{
    // Nanoseconds to milliseconds: 12,340,000 ns prints as 12.3.
    std::printf("showcase ready after %.1f ms\n", double(sinceClick_.nsecsElapsed()) / 1e6);
    std::fflush(stdout);
    QApplication::quit();
}

void ShowcaseOpeningProbe::fail(const char *why)
{
    std::printf("%s\n", why);
    std::fflush(stdout);
    QApplication::exit(1);
}
