#pragma once

#include <QWidget>

#include <string>
#include <vector>

// The visible widgets inside container that are cut: reaching beyond its edges, or lower than their content
// needs at their width (a wrapped text's lines, a layout's rows). Each is named by its class, object name and
// place in container.
inline std::vector<std::string> cutWidgets(const QWidget &container)
{
    std::vector<std::string> cut;
    for (const QWidget *widget : container.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&container) || widget->size().isEmpty())
            continue;
        const QRect area(widget->mapTo(&container, QPoint(0, 0)), widget->size());
        const int needed = widget->hasHeightForWidth() ? widget->heightForWidth(widget->width())
                                                       : widget->minimumSizeHint().height();
        if (container.rect().contains(area) && widget->height() >= needed)
            continue;
        cut.push_back(QStringLiteral("%1 '%2' at %3,%4 %5x%6 needing %7 high")
                          .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
                          .arg(area.x())
                          .arg(area.y())
                          .arg(area.width())
                          .arg(area.height())
                          .arg(needed)
                          .toStdString());
    }
    return cut;
}
