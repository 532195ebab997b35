#pragma once

#include "ui-kit/AppPalette.h"
#include "ui-kit/Typography.h"

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The texts of the discovery cards and feed: plain text in a kerned font and a palette colour of the
// scheme in force, taking no clicks (a button holding it gets them).
namespace discovery_text {

struct Look {
    QFont font;
    const DynamicColor &color;
    int maximumLines = 0; // 0: as many as the text needs; 1: one line cut with an ellipsis where it does not fit
};

// The label keeps the whole text (its text() and accessible name) however it is cut on screen.
QLabel *label(const QString &text, const Look &look, QWidget *parent = nullptr);

} // namespace discovery_text
