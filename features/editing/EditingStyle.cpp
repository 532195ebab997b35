#include "features/editing/EditingStyle.h"

#include <QPalette>
#include <QWidget>

void setTextColour(QWidget &widget, const QColor &colour)
{
    QPalette colours = widget.palette();
    colours.setColor(QPalette::WindowText, colour);
    colours.setColor(QPalette::Text, colour);
    colours.setColor(QPalette::ButtonText, colour);
    widget.setPalette(colours);
}

QString shownText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QUrl recordAddress(const std::string &address) { return QUrl(QString::fromStdString(address), QUrl::StrictMode); }

ColorScheme shownScheme() { return ColorSchemeProvider::shared().scheme(); }
