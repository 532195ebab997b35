#pragma once

#include "scene/ModelUnit.h"

#include <QWidget>

#include <array>
#include <optional>

class KitButton;
class QLineEdit;
class ShowcaseEditor;
class VaroSlider;

// The spatial step's adjustments of a model in the scene: its units (each choice rescales the model) and the
// ground-plane offset, typed (Return) or dragged within ±100 meters. Both go to the scene and into the selection's
// meta, which the package carries. Empty until all three files are chosen and the model stands in the scene.
class EditShowcaseGroundPlaneView : public QWidget {
    Q_OBJECT
public:
    static constexpr double offsetLimit = 100;

    explicit EditShowcaseGroundPlaneView(ShowcaseEditor &editor, QWidget *parent = nullptr);

    KitButton *unitButton(ModelUnit unit) const;
    QLineEdit *offsetField() const { return field_; }
    VaroSlider *offsetSlider() const { return slider_; }
    // The offset a committed text stands for: a finite number in the user's locale (or the C locale), clamped
    // to ±offsetLimit; none for anything else.
    static std::optional<double> offsetFromText(const QString &text);

private:
    void chooseUnit(ModelUnit unit);
    void setOffset(double offset);
    void refresh();

    ShowcaseEditor &editor_;
    QWidget *content_;
    std::array<KitButton *, 4> unitButtons_{};
    QLineEdit *field_;
    VaroSlider *slider_;
};
