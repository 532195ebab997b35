#pragma once

#include "records/Announcement.h"

#include <QWidget>

class QLabel;
namespace imaging {
class RemoteImage;
}

// One announcement of the home feed: its picture 320 points tall (the card's colour until it loads)
// with a translucent caption band along the bottom holding the title and subtitle (two lines each)
// and, when it has one, the date as month and day, all within rounded corners (the picture's own 7
// points, or the larger radius of the container's clip). No action of its own.
class AnnouncementCellView : public QWidget {
    Q_OBJECT
public:
    static constexpr double pictureHeight = 320;
    static constexpr int textLines = 2;

    static constexpr double pictureCornerRadius = 7;

    explicit AnnouncementCellView(Announcement announcement, double cornerRadius = pictureCornerRadius,
                                  QWidget *parent = nullptr);

    const Announcement &announcement() const { return announcement_; }
    QString titleText() const;
    QString subtitleText() const;
    // Empty without a created date.
    QString dateText() const;

Q_SIGNALS:
    // What the card draws changed (its picture arrived).
    void contentChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Announcement announcement_;
    double cornerRadius_;
    imaging::RemoteImage *picture_;
    QWidget *band_;
    QLabel *title_;
    QLabel *subtitle_;
    QLabel *date_ = nullptr;
};
