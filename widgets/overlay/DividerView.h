#pragma once

#include <QWidget>

class InterfaceEngine;

// A thin line in the engine's bgOn colour: 2 points high, as wide as its container offers, its ends
// fully rounded.
class DividerView : public QWidget {
    Q_OBJECT
public:
    explicit DividerView(const InterfaceEngine &engine, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const InterfaceEngine &engine_;
};
