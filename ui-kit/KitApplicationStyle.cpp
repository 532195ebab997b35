/*
 * Wraps the platform style, changes a few drawing steps and passes the rest to QProxyStyle. Line
 * edits are drawn without their focus state, and focus rectangles are skipped. A scroll bar that
 * isn't transient is drawn in two passes: the groove from a pixmap in the application-wide
 * QPixmapCache, then the remaining subcontrols on top.
 */
#include "ui-kit/KitApplicationStyle.h"

#include "ui-kit/FormControls.h"

#include <QLineEdit>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOptionFrame>
#include <QStyleOptionSlider>

void KitApplicationStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                        const QWidget *widget) const
{
    if (element == PE_FrameFocusRect)
        return;
    if (element == PE_PanelLineEdit || element == PE_FrameLineEdit) {
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option)) {
            // The caller's option is const, so the focus flag is cleared on a copy.
            QStyleOptionFrame unfocused = *frame;
            unfocused.state &= ~State_HasFocus;
            QProxyStyle::drawPrimitive(element, &unfocused, painter, widget);
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void KitApplicationStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                             QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    // A transient bar's groove follows its fade animation: drawn afresh.
    if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarGroove) || bar->rect.isEmpty()
        || styleHint(SH_ScrollBar_Transient, option, widget)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Everything the groove's look depends on but the slider's place.
    const qreal ratio = painter->device()->devicePixelRatio();
    // State and active subcontrols are in the key, so a hovered or pressed look gets its own
    // entry, and changed palette colours bring a new cache key. The bar's position is left out, so
    // equal bars in different places share one pixmap.
    const QString key = QStringLiteral("kit-scroll-groove:%1:%2x%3@%4:%5:%6:%7:%8")
                            .arg(baseStyle()->name())
                            .arg(bar->rect.width())
                            .arg(bar->rect.height())
                            .arg(ratio)
                            .arg(int(bar->orientation))
                            .arg(uint(bar->state))
                            .arg(uint(bar->activeSubControls))
                            .arg(bar->palette.cacheKey());
    QPixmap groove;
    // The cache may drop entries at any time, so a miss simply draws the groove again.
    if (!QPixmapCache::find(key, &groove)) {
        // The image is sized in device pixels: a 12 by 300 bar at ratio 2 gets 24 by 600. Setting
        // the ratio afterwards lets the style keep painting in logical coordinates.
        QImage image(bar->rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QStyleOptionSlider alone = *bar;
        // The image covers only the bar, so the option must start at the origin to land inside it.
        alone.rect.moveTopLeft(QPoint(0, 0));
        alone.subControls = SC_ScrollBarGroove;
        QPainter imagePainter(&image);
        // The qualified call matters: this class's own override would see the groove flag again
        // and recurse.
        QProxyStyle::drawComplexControl(control, &alone, &imagePainter, widget);
        imagePainter.end();
        groove = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(key, groove);
    }
    painter->drawPixmap(bar->rect.topLeft(), groove);
    QStyleOptionSlider rest = *bar;
    rest.subControls &= ~SC_ScrollBarGroove;
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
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
        // Colours come from the widget first, then the option, then the application's default
        // palette.
        const QPalette palette = widget ? widget->palette() : option ? option->palette : QPalette();
        return form_controls::symbolIcon(QStringLiteral("chevron.right"), palette.color(QPalette::ButtonText));
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

#include "moc_KitApplicationStyle.cpp"
