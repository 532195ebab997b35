#pragma once

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

// The thin rounded bar of the progress rows: an optional track under a fill of the fraction of the width, the
// fraction clamped to [0, 1].
struct ProgressBarLook {
    QColor fill;
    std::optional<QColor> track;
    double cornerRadius = 7;

    static constexpr double height = 6;

    void paint(QPainter &painter, const QRectF &rect, double fraction) const;
    // The filled width for a bar of width.
    static double fillWidth(double width, double fraction);
};
