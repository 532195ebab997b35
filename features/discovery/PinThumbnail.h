#pragma once

#include "ui-kit/KitButton.h"

#include <QImage>
#include <QUrl>

namespace imaging {
class RemoteImage;
}

// A button showing a picture in a circle with the kit's medium glow. It draws one image, made when
// the picture arrives (or the scheme changes), shrunk while pressed as its style's label would be,
// so a map full of them pans without recomposing or restyling any. Until the picture has loaded, and
// without one, it shows an empty disc.
class PinThumbnail : public KitButton {
    Q_OBJECT
public:
    static constexpr double pressedScale = 0.95;

    PinThumbnail(const QUrl &url, double side, const KitButtonStyle &style, QWidget *parent = nullptr);

    bool hasPicture() const { return !picture_.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void compose();
    double margin() const;

    double side_;
    imaging::RemoteImage *source_; // loads and decodes; never shown
    QImage picture_;
    QImage composed_;
};
