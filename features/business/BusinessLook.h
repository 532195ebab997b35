#pragma once

#include "ui-kit/AppPalette.h"
#include "ui-kit/Typography.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QFont>
#include <QUrl>
#include <QWidget>

#include <optional>
#include <string>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
namespace imaging {
class RemoteImage;
}

// The pieces the account and business pages share: narrowly kerned texts in palette colours, round
// pictures with their placeholders, the link-button look, cards and scroll areas.
namespace business_look {

QFont kerned(TextStyle style, FontWeight weight);
// The system font at a pixel size (the profile's 39-point names).
QFont kerned(double pixelSize, FontWeight weight);

// A text in the scheme in force that takes no clicks.
QLabel *text(const QString &string, const QFont &font, const DynamicColor &color, QWidget *parent = nullptr);

// A picture from an http(s) URL, filling a side × side circle; placeholder shows until it loads and
// when there is none.
imaging::RemoteImage *circlePicture(const std::optional<std::string> &url, int side, QWidget *placeholder,
                                    QWidget *parent = nullptr);
// A system symbol filling side in hierarchyLow.
QWidget *symbol(const QString &name, int side);
// The "MatrixCircle" art at side, tinted when a tint is given.
QWidget *matrixCircle(int side, std::optional<QColor> tint = std::nullopt);

// The prompt of a picture button without a picture: the "MatrixCircle" art at side, tinted hierarchyLow
// at 0.68, beside "Select profile picture" on bgOff.
void addPicturePrompt(QHBoxLayout &row, int side);

// The website buttons: a hierarchyLow label, hierarchyHigh while pressed, no background, a soft shadow.
VaroButtonStyle linkStyle(std::optional<double> cornerRadius);

// A website text as an address to open: none unless it parses strictly.
std::optional<QUrl> websiteURL(const std::optional<std::string> &text);

// A single-line field of the kit's text-field look, its placeholder in hierarchyLow.
QLineEdit *lineField(const QString &placeholder, TextStyle style, FontWeight weight, const DynamicColor &color);

// A frameless multi-line editor in the body font and a palette colour, on background (none: transparent).
void styleEditor(QPlainTextEdit &editor, const DynamicColor &color, std::optional<QColor> background = std::nullopt);

// A vertical scroll area without indicators over content, drawing no background of its own.
QScrollArea *scrollArea(QWidget *content, QWidget *parent = nullptr);
// A row of buttons scrolling sideways without indicators, as tall as the row.
QScrollArea *horizontalStrip(QWidget *row, QWidget *parent = nullptr);

// Content on the bgOn background inside a continuous rounded rectangle of globalCornerRadius.
class Card : public QWidget {
    Q_OBJECT
public:
    explicit Card(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace business_look
