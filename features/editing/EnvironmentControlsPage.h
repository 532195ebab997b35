#pragma once

#include "platform/runtime/CoalescedCall.h"

#include <QScrollArea>

#include <array>

class QCheckBox;
class QLabel;
class SliderRow;
class Spatial;

// The environment drawer's controls: the sun's azimuth and altitude, its shadow's radius and
// opacity, the lighting environment's intensity and the screen-space reflections, each read from
// and written to the live scene through the hub's graph.
class EnvironmentControlsPage : public QScrollArea {
    Q_OBJECT
public:
    enum class Row { azimuth, altitude, shadowRadius, shadowOpacity, lightingIntensity };
    static constexpr std::size_t rowCount = 5;
    static constexpr double bottomPadding = 60;

    explicit EnvironmentControlsPage(Spatial &spatial, QWidget *parent = nullptr);

    SliderRow *row(Row row) const { return rows_[std::size_t(row)]; }
    QCheckBox *reflectionsToggle() const { return reflections_; }
    QLabel *reflectionsWarning() const { return warning_; }

private:
    void refresh();

    Spatial &spatial_;
    std::array<SliderRow *, rowCount> rows_{};
    QCheckBox *reflections_;
    QLabel *warning_;
    CoalescedCall refreshLater_{this, [this] { refresh(); }};
};
