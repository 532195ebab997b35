#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// For the benchmark of opening a showcase (PELMOX_SHOWCASE_PROBE=1): clicks the first showcase card of the
// window's feed and prints "showcase ready after N ms", the time from that click to the first frame of
// the showcase's scene ready to be seen, then quits. It gives up after a minute, saying why.
class ShowcaseOpeningProbe : public QObject {
public:
    explicit ShowcaseOpeningProbe(QWidget &window);

    // Call once the window has drawn its first frame.
    void start();

private:
    // Looks for the card until it shows, then for the showcase screen's scene until it exists.
    void poll();
    void report();
    void fail(const char *why);

    QPointer<QWidget> window_;
    QElapsedTimer sinceClick_;
    QTimer poll_;
    bool clicked_ = false;
};
