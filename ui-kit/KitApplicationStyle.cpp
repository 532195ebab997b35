#include "ui-kit/KitApplicationStyle.h"

#include <QLineEdit>
#include <QStyleOptionFrame>

void KitApplicationStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                        const QWidget *widget) const
{
    if (element == PE_FrameFocusRect)
        return;
    if (element == PE_PanelLineEdit || element == PE_FrameLineEdit) {
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option)) {
            QStyleOptionFrame unfocused = *frame;
            unfocused.state &= ~State_HasFocus;
            QProxyStyle::drawPrimitive(element, &unfocused, painter, widget);
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void KitApplicationStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // Styles that draw the ring as a separate frame (macOS) honour this attribute.
    if (qobject_cast<QLineEdit *>(widget))
        widget->setAttribute(Qt::WA_MacShowFocusRect, false);
}

#include "moc_KitApplicationStyle.cpp"
