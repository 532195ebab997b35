#pragma once

#include <QImage>
#include <QWidget>

class QPainter;

// A row of maxValue copies of a template icon in grey, the palette's highlight colour filling the icons from the
// leading edge up to value / maxValue of the row. The icons are square, as tall as the view; their rasters are
// cached per size, scale and colour.
class IteratorView : public QWidget {
    Q_OBJECT
public:
    IteratorView(double value, int maxValue, const QString &imageName, QWidget *parent = nullptr);

    double value() const { return value_; }
    int maxValue() const { return maxValue_; }
    // The filled width of the row at its current size: nothing below 0, the whole row above maxValue.
    double fillWidth() const;

    QSize sizeHint() const override;

    // The two rasters of a gauge whose icons are iconSize high: every icon grey, and every icon in fill.
    struct Rows {
        QImage empty;
        QImage filled;
    };
    static Rows rows(const QString &imageName, int maxValue, double iconSize, qreal devicePixelRatio,
                     const QColor &fill);
    // The filled width of a gauge row rowWidth wide.
    static double fillWidth(double value, int maxValue, double rowWidth);
    // Draws a gauge into area as the view draws itself into its rectangle: for views that draw gauges themselves.
    static void paint(QPainter &painter, const QRectF &area, const Rows &rows, double fillWidth);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double rowWidth() const;

    double value_;
    int maxValue_;
    QString imageName_;
};
