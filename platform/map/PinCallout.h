#pragma once

#include "platform/map/Pin.h"

#include <QWidget>

namespace geo {

// The bubble above a selected pin: its title, its subtitle and, when the pin has one, a button.
// Its bottom centre is the point of the bubble's pointer.
class PinCallout : public QWidget {
    Q_OBJECT

public:
    static constexpr int pointerHeight = 8;

    explicit PinCallout(const Pin &pin, QWidget *parent = nullptr);

Q_SIGNALS:
    void buttonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace geo
