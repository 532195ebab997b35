#pragma once

#include "widgets/IteratorView.h"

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
// (vertical), or two columns (beds, baths, area; floors, garages) at either edge, top-aligned, with the gauge
// before the label (horizontal). Rows are as tall as their label or gauge, gauges centred in them. The view
// draws its rows itself, as one widget (a feed makes and drops many of them while it scrolls); its
// accessible name reads the labels in order.
class ShowcaseFactsView : public QWidget {
    Q_OBJECT
public:
    enum class Arrangement { vertical, horizontal };

    ShowcaseFactsView(const Showcase::Micro &showcase, Arrangement arrangement, QWidget *parent = nullptr);

    // The gauge heights of the two arrangements.
    static constexpr int verticalGaugeHeight = 20;
    static constexpr int horizontalGaugeHeight = 16;

    const std::vector<ShowcaseFact> &facts() const { return facts_; }
    // Where each fact's gauge and label lie at the view's width, in the order of facts(), for a left-to-right
    // layout (mirrored when drawn right to left).
    struct Row {
        QRect gauge;
        QRect label;
    };
    std::vector<Row> rows() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int gaugeHeight() const;
    QSize labelSize(std::size_t fact) const;
    // The widest row of each column and the height of the taller column.
    struct Extent {
        int columnWidths[2] = {0, 0};
        int height = 0;
    };
    Extent extent() const;
    const std::vector<IteratorView::Rows> &gauges(qreal devicePixelRatio, const QColor &fill);

    std::vector<ShowcaseFact> facts_;
    Arrangement arrangement_;
    mutable std::vector<QSize> labelSizes_; // measured in the view's font on first use
    std::vector<IteratorView::Rows> gauges_;
    qreal gaugesRatio_ = 0;
    QRgb gaugesFill_ = 0;
};
