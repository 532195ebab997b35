#pragma once

#include <QWidget>

class VectorAnimationView;

// The indefinite loading indicator: the looping animated icon, centred inside the style's layout margins and drawn
// at 85 % of that area (full size while animate is set).
class LoadingIndefiniteView : public QWidget {
    Q_OBJECT
public:
    static constexpr double restingScale = 0.85;

    explicit LoadingIndefiniteView(QWidget *parent = nullptr);

    bool animate() const { return animate_; }
    void setAnimate(bool animate);

    const VectorAnimationView &animationView() const { return *animation_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeAnimation();

    VectorAnimationView *animation_;
    bool animate_ = false;
};
