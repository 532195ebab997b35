#pragma once

#include "ui-kit/ColorScheme.h"

#include <QColor>
#include <QString>
#include <QUrl>

#include <string>
#include <string_view>

class QLabel;
class QScrollArea;
class QWidget;
class VaroButtonStyle;

// What the editing pages share of their look.

// The fixed height of the slider rows.
inline constexpr double sliderHeight = 24;
// The platform's default padding around a page's content.
inline constexpr int pagePadding = 16;
// The unit mark of the angle labels: ring above, not the degree sign.
inline const QString ringAbove = QString(QChar(u'\u02DA'));

// The look of the drawers' tabs and icon buttons: the label in accent (pressedAccent while pressed) on a clear
// background, clipped to cornerRadius, with a soft shadow.
VaroButtonStyle drawerButtonStyle(QColor accent, QColor pressedAccent, double cornerRadius = 0);

// Colours a label's or a toggle's text.
void setTextColour(QWidget &widget, const QColor &colour);

// A record's text as shown.
QString shownText(std::string_view text);
// A record's address, strictly parsed; invalid when it does not parse.
QUrl recordAddress(const std::string &address);
// The colour scheme in force.
ColorScheme shownScheme();

// A catalogue page's note that the catalogue holds nothing to show.
QLabel *emptyCatalogueText(const QString &text);

// Puts content in scroll without a frame or a background of its own, so that the drawer's backdrop
// shows through; the scroll bars as given.
void setTransparentContent(QScrollArea &scroll, QWidget *content, Qt::ScrollBarPolicy vertical,
                           Qt::ScrollBarPolicy horizontal = Qt::ScrollBarAlwaysOff);
