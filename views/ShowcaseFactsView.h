#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace Showcase {
struct Micro;
}

// One building fact of a showcase: its label and its gauge.
struct ShowcaseFact {
    QString label;
    QString iconName;
    double value = 0;
    int maxValue = 0;
    int column = 0; // of the horizontal arrangement

    // The facts the showcase has, in the fixed order beds, baths, floor area, floors, garages.
    static std::vector<ShowcaseFact> of(const Showcase::Micro &showcase);
};

// The facts of a showcase as label and icon gauge rows: one column with the gauges at the trailing edge
// (vertical), or two columns (beds, baths, area; floors, garages) with the gauge before the label.
class ShowcaseFactsView : public QWidget {
    Q_OBJECT
public:
    enum class Arrangement { vertical, horizontal };

    ShowcaseFactsView(const Showcase::Micro &showcase, Arrangement arrangement, QWidget *parent = nullptr);

    // The gauge heights of the two arrangements.
    static constexpr int verticalGaugeHeight = 20;
    static constexpr int horizontalGaugeHeight = 16;
};
