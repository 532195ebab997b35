#pragma once

#include "ui-kit/BlurView.h"

// The kit's translucent backdrop behind a caption, with rounded corners (all of them, or the bottom
// two of a band along a rounded card's lower edge).
class CaptionBackdrop : public BlurView {
    Q_OBJECT
public:
    enum class Corners { all, bottom };

    CaptionBackdrop(double cornerRadius, Corners corners, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double cornerRadius_;
    Corners corners_;
};
