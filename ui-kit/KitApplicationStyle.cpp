#include "ui-kit/KitApplicationStyle.h"

#include "ui-kit/FormControls.h"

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

QIcon KitApplicationStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    if (icon == SP_ToolBarHorizontalExtensionButton) {
        const QPalette palette = widget ? widget->palette() : option ? option->palette : QPalette();
        return form_controls::symbolIcon(QStringLiteral("chevron.right"), palette.color(QPalette::ButtonText));
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

#include "moc_KitApplicationStyle.cpp"
