#pragma once

#include "ui-kit/Typography.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QColor>
#include <QIcon>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

// The plain controls of sheets and forms.
namespace form_controls {

// A plain-text label in the light, narrowly kerned font of a text style; in color when given, else in
// the palette's text colour. It takes no input, so a button holding it still gets the clicks.
QLabel *label(const QString &text, TextStyle style, std::optional<QColor> color, QWidget *parent = nullptr);

// The Varo look of form actions: a tinted label without background or outline, border radius xxSmall,
// corner radius large, and the style's own shadow of radius xSmall, xxSmall down.
VaroButtonStyle actionStyle(QColor accent, std::optional<QColor> pressedAccent = std::nullopt);

// A symbol of the kit's table as a menu icon, in one colour.
QIcon symbolIcon(const QString &name, const QColor &color);

} // namespace form_controls
