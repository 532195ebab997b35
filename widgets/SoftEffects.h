#pragma once

// Kept for the soft style; nothing in the program uses it yet.

#include "ui-kit/Animation.h"

#include <QColor>
#include <QList>

class QWidget;
struct SoftOuterShadow;

// The soft style's modifiers of whole widgets.
namespace soft {

// The spring of soft controls: response 0.2 s, damping fraction 0.8.
Animation springAnimation();

// Draws widget with the two outer shadows of shadow around it.
void applyOuterShadow(QWidget &widget, const SoftOuterShadow &shadow);

// Draws widget over a grey shadow at opacity 0.4, radius 8, 2 points down.
void applyDropShadow(QWidget &widget);

// Fills what widget draws with a linear gradient of colors from its top-left to its bottom-right corner, keeping
// the coverage of its drawing.
void applyGradientForeground(QWidget &widget, QList<QColor> colors);

// Shows or hides widget with the pop transition and the soft spring: it comes in from a scale of 1.4 and leaves
// growing to 1.4 while it fades out. Hidden, it keeps its place in the layout and takes no input. A widget never
// shown before comes in from 1.4; the first hide takes effect at once.
void pop(QWidget &widget, bool shown);

} // namespace soft
