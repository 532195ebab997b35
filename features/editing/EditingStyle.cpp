/*
 * Gives the editing pages their common styling and turns record strings into Qt text and
 * addresses. The functions keep no state between calls. Colours that depend on the scheme are
 * resolved when a function runs, so whoever keeps a coloured widget has to colour it again after a
 * scheme change.
 */
#include "features/editing/EditingStyle.h"

#include "ui-kit/AppPalette.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/Typography.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QWidget>

VaroButtonStyle drawerButtonStyle(QColor accent, QColor pressedAccent, double cornerRadius)
{
    return VaroButtonStyle({.accent = accent,
                            .pressedAccent = pressedAccent,
                            .backgroundColor = QColor(Qt::transparent),
                            .borderRadius = rawValue(Fibonacci::xxSmall),
                            .cornerRadius = cornerRadius,
                            .shadowEnabled = true,
                            .shadowRadius = rawValue(Fibonacci::xSmall),
                            .shadowOffset = QPointF(0, rawValue(Fibonacci::xxSmall))});
}

// Starts from the widget's present palette so that its other roles stay as they are. Three roles
// are set because different widget kinds draw their text from different ones.
void setTextColour(QWidget &widget, const QColor &colour)
{
    QPalette colours = widget.palette();
    colours.setColor(QPalette::WindowText, colour);
    colours.setColor(QPalette::Text, colour);
    colours.setColor(QPalette::ButtonText, colour);
    widget.setPalette(colours);
}

QString shownText(std::string_view text)
{
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QUrl recordAddress(const std::string &address)
{
    return QUrl(QString::fromStdString(address), QUrl::StrictMode);
}

ColorScheme shownScheme()
{
    return ColorSchemeProvider::shared().scheme();
}

QLabel *emptyCatalogueText(const QString &text)
{
    auto *label = new QLabel(text);
    // Without this QLabel guesses the format, and text that looks like markup would be rendered as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    label->setFont(
        typography::kernedFont(TextStyle::body, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    setTextColour(*label, app_palette::hierarchyLow().resolved(shownScheme()));
    return label;
}

void setTransparentContent(QScrollArea &scroll, QWidget *content, Qt::ScrollBarPolicy vertical,
                           Qt::ScrollBarPolicy horizontal)
{
    scroll.setWidgetResizable(true);
    scroll.setFrameShape(QFrame::NoFrame);
    scroll.setVerticalScrollBarPolicy(vertical);
    scroll.setHorizontalScrollBarPolicy(horizontal);
    scroll.setWidget(content); // which makes the content fill its background
    // Has to follow setWidget, which would switch the filling on again. The viewport and the
    // scroll area paint backgrounds too, so all three are turned off.
    content->setAutoFillBackground(false);
    scroll.viewport()->setAutoFillBackground(false);
    scroll.setAutoFillBackground(false);
}
