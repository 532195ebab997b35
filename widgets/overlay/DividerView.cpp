/*
 * Fills the widget's whole rectangle with one rounded bar, its height pinned by a constant and its
 * width left to the layout.
 */
#include "widgets/overlay/DividerView.h"

#include "service/account/InterfaceEngine.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/Shapes.h"

#include <QPainter>

namespace {

constexpr int lineHeight = 2;

} // namespace

DividerView::DividerView(const InterfaceEngine &engine, QWidget *parent) : QWidget(parent), engine_(engine)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(lineHeight);
}

QSize DividerView::sizeHint() const
{
    return {0, lineHeight};
}

void DividerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The colour is read from the engine at each paint, so a repaint is enough to pick up a new
    // one.
    p.fillPath(kit::continuousRoundedRect(QRectF(rect()), rawValue(Fibonacci::small)), engine_.colors().bgOn);
}

#include "moc_DividerView.cpp"
