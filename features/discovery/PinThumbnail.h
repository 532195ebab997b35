#pragma once

#include <QImage>
#include <QUrl>
#include <QWidget>

namespace imaging {
class RemoteImage;
}

// A picture in a circle with the kit's medium glow, drawn from one image made when the picture
// arrives (or the scheme changes), so a map full of them pans without recomposing any. Until the
// picture has loaded, and without one, it shows an empty disc.
class PinThumbnail : public QWidget {
    Q_OBJECT
public:
    PinThumbnail(const QUrl &url, double side, QWidget *parent = nullptr);

    bool hasPicture() const { return !picture_.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void compose();
    double margin() const;

    double side_;
    imaging::RemoteImage *source_;   // loads and decodes; never shown
    QImage picture_;
    QImage composed_;
};
