#pragma once

#include "records/Showcase.h"

#include "ui-kit/KitButton.h"

#include <QImage>

class Network;
namespace imaging {
class RemoteImage;
}

// The Showcase of the Day: the showcase's picture across the page with a blurred copy of it behind
// and above, and a caption panel (title, "Showcase of the Day", the business) at its bottom-leading
// corner. A click opens the showcase (nothing without an id). The blurred copy is made once per
// picture and size on the thread pool, never while painting.
class DailyShowcaseCard : public KitButton {
    Q_OBJECT
public:
    static constexpr double cardHeight = 520;
    static constexpr double blurRadius = 9;

    DailyShowcaseCard(const Showcase::Global &showcase, Network &network, QWidget *parent = nullptr);

    const imaging::RemoteImage &picture() const { return *picture_; }
    // The blurred copy in force; null until made.
    const QImage &blurredCopy() const { return blurred_; }
    int blurs() const { return blurs_; }
    QString titleText() const;

Q_SIGNALS:
    void blurredCopyChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void blur();

    imaging::RemoteImage *picture_;
    QWidget *caption_;
    class QLabel *title_;
    QImage blurred_;
    QSize blurredFor_;
    qint64 blurredSource_ = 0;
    quint64 generation_ = 0;
    int blurs_ = 0;
};
