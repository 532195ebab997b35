#pragma once

#include "ui-kit/Typography.h"

#include <QColor>
#include <QWidget>

// One system symbol, scaled to fit a fixed square, in one colour. Takes no input.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(QString name, double side, QColor color, QWidget *parent = nullptr);

    const QString &name() const { return name_; }
    const QColor &color() const { return color_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString name_;
    double side_;
    QColor color_;
};
