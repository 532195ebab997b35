#pragma once

#include "ui-kit/AppPalette.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/Typography.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class KitButton;
class QAbstractScrollArea;
class QLabel;
class QListWidget;
class ShowcaseEditor;
class Spatial;
class VaroButtonStyle;

// What the studio's panels share: sizes, the rounded card, kerned labels and scheme-following colours.
namespace studio {

inline constexpr double editorIconSize = 20;
// globalColumnWidth (424) less Fibonacci::xLarge (39).
inline constexpr int panelMaxWidth = 385;
inline constexpr int cardPadding = 15; // Fibonacci::medium
inline constexpr int unitButtonPadding = 8;

// The platform's accent colour.
QColor accentColor();

// Calls apply with the current colour scheme now and after every change, while owner lives.
void followScheme(QWidget *owner, std::function<void(ColorScheme)> apply);

// Lets what lies beneath show through a scroll area or list and its content.
void clearBackground(QAbstractScrollArea &area);

// Makes a list of rows that are reordered by dragging and deleted with Delete or Backspace: moved runs after a
// drag with the list's new order in place; deleteRows gets the selected rows, ascending.
void makeEditableList(QListWidget &list, std::function<void()> moved,
                      std::function<void(const std::vector<int> &rows)> deleteRows);

// A finite number typed in the user's locale (or in the C locale); none for anything else.
std::optional<double> localeNumber(const QString &text);

// Sets the widget's text colour so that a list, which hands down its own, does not replace it.
void setTextColor(QWidget &widget, const QColor &color);

// A light, narrowly kerned label in a palette colour that follows the scheme.
QLabel *kernedLabel(const QString &text, TextStyle style, FontWeight weight, const DynamicColor &color,
                    QWidget *parent = nullptr);

// The look of the round overlay and visibility buttons: the label in accent on a clear background, rounded,
// with a soft shadow.
VaroButtonStyle clearRoundStyle(const QColor &accent);

// A padded text button drawn like the tabs and unit choices: VaroButtonStyle with a soft shadow.
KitButton *choiceButton(const QString &text, QWidget *parent = nullptr);

// Runs refresh on a later turn after every change of the editor or the hub (the hub announces a change before
// making it), while owner lives.
void refreshOnChanges(QWidget *owner, ShowcaseEditor &editor, std::function<void()> refresh);

// A label showing a kit symbol, side points square, in a colour.
void showSymbol(QLabel &label, const QString &symbol, double side, const QColor &color);

// The picture scaled to fill a square of side points (cropped at the edges), its corners rounded.
QPixmap roundedSquare(const QImage &image, double side, double radius, qreal devicePixelRatio);

// One panel in a rounded bgOn card, padded 15 points.
class StudioCard : public QWidget {
    Q_OBJECT
public:
    explicit StudioCard(QWidget *content, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace studio
