#pragma once

#include <QSizeF>
#include <QWidget>

// The grab handle at the top of a bottom sheet: a rounded bar in the secondary text colour, padded on all edges.
class SheetHandle : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QSizeF size;
        double cornerRadius = 0;
        double padding = 0;
    };

    explicit SheetHandle(Look look, QWidget *parent = nullptr);

    // The bar, in the handle's coordinates.
    QRectF barRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look look_;
};
