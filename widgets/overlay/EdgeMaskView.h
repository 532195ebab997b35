#pragma once

#include <QImage>
#include <QWidget>

// The mask matching EdgeColorView: opaque only in the band between the window's edge and the
// outer-scale panel, weakest right at the edge where the blurred field fades. Takes no input.
class EdgeMaskView : public QWidget {
    Q_OBJECT
public:
    explicit EdgeMaskView(QWidget *parent = nullptr);

    static constexpr double displayCornerRadius = 0;

    // The mask as an alpha image (black, its alpha the luminance of the three layers).
    static QImage render(const QSizeF &size, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QImage draw(const QSizeF &size, qreal devicePixelRatio);
};
