/*
 * Declares the widget that paints a ProgressBarLook across its current width, with nothing filled
 * at first.
 */
#pragma once

#include "widgets/media/ProgressBarPainter.h"

#include <QWidget>

// A bar of ProgressBarLook::height filling the width it is given.
class ProgressBarView : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBarView(QWidget *parent = nullptr);

    void setLook(const ProgressBarLook &look);
    void setFraction(double fraction);
    // Follows the widget's width: a fraction of 0.5 gives 100 at 200 wide and 150 at 300.
    double fillWidth() const { return ProgressBarLook::fillWidth(width(), fraction_); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ProgressBarLook look_;
    double fraction_ = 0;
};
