#pragma once

#include <QImage>
#include <QWidget>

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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double rowWidth() const;
    QImage row(const QColor &color) const;

    double value_;
    int maxValue_;
    QString imageName_;
};
