/*
 * Lets the user change the units and the ground-plane offset of a loaded model. Each choice goes
 * two ways, as an event to the scene, if there is one, and as a value into the editor's model
 * data; the handlers leave the controls alone. refresh() then reads the model data back and sets
 * the highlighted button, the text field and the slider from it, so the editor's data is the one
 * state they share. The constructor builds the controls first, then hands refresh() to
 * refreshOnChanges and calls it once for the first state.
 */
#include "features/studio/EditShowcaseGroundPlaneView.h"

#include "features/studio/ShowcaseEditor.h"
#include "features/studio/StudioStyle.h"

#include "session/Engine.h"

#include "widgets/overlay/DividerView.h"
#include "scene/Spatial.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/VaroButtonStyle.h"
#include "ui-kit/VaroSlider.h"
#include "ui-kit/VaroTextFieldStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One unit button. The table and unitButtons_ share an index: button i shows and sends entry i, so
// the table and the array of four must keep the same length.
struct UnitChoice {
    const char *label;
    ModelUnit unit;
};

// The buttons' order, not the declaration order of ModelUnit.
constexpr UnitChoice unitChoices[] = {
    {"Meters", ModelUnit::meters},
    {"Centimeters", ModelUnit::centimeters},
    {"Feet", ModelUnit::feet},
    {"Inches", ModelUnit::inches},
};

constexpr double sliderHeight = 24; // Fibonacci::large
constexpr double sliderCornerRadius = 9;

// The colours are resolved for the given scheme and passed on as plain values, so a style does not
// follow a later scheme change; refresh() builds the styles anew each time.
VaroButtonStyle unitStyle(bool current, ColorScheme scheme)
{
    const auto &accent = current ? app_palette::hierarchyHigh() : app_palette::hierarchyMedium();
    const auto &background = current ? app_palette::bgOff() : app_palette::bgOn();
    return VaroButtonStyle({.accent = accent.resolved(scheme),
                            .backgroundColor = background.resolved(scheme),
                            .pressedBackground = app_palette::bgOn().resolved(scheme),
                            .borderRadius = 3,
                            .cornerRadius = globalCornerRadius,
                            .shadowEnabled = true,
                            .shadowRadius = 6,
                            .shadowOffset = QPointF(0, 3)});
}

} // namespace

EditShowcaseGroundPlaneView::EditShowcaseGroundPlaneView(ShowcaseEditor &editor, QWidget *parent)
    : QWidget(parent), editor_(editor), content_(new QWidget), field_(new QLineEdit)
{
    // The editor must have its engine by now, since both dividers take it by reference.
    Engine &engine = *editor.engine();
    auto *column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new DividerView(engine));
    column->addWidget(studio::kernedLabel(tr("Convert Model Units"), TextStyle::headline, FontWeight::light,
                                          app_palette::hierarchyLow()));

    auto *units = new QWidget;
    auto *unitRow = new QHBoxLayout(units);
    unitRow->setContentsMargins(0, 0, 0, 0);
    unitRow->setSpacing(4);
    for (std::size_t i = 0; i < unitButtons_.size(); ++i) {
        // Every button starts as not current; the refresh() at the end of the constructor marks
        // the right one.
        auto *button = new KitButton(unitStyle(false, ColorSchemeProvider::shared().scheme()));
        button->setText(tr(unitChoices[i].label));
        button->setLabelPadding(QMarginsF(studio::unitButtonPadding, studio::unitButtonPadding,
                                          studio::unitButtonPadding, studio::unitButtonPadding));
        const ModelUnit unit = unitChoices[i].unit;
        connect(button, &QAbstractButton::clicked, this, [this, unit] { chooseUnit(unit); });
        unitButtons_[i] = button;
        unitRow->addWidget(button);
    }
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(units);
    // Measured once the buttons are in the row, or the hint would miss them. With the height fixed
    // and both bars off, a narrow card can only move the row sideways.
    scroll->setFixedHeight(units->sizeHint().height());
    studio::clearBackground(*scroll);
    column->addWidget(scroll);
    column->addWidget(new DividerView(engine));

    auto *offsetRow = new QHBoxLayout;
    offsetRow->addWidget(studio::kernedLabel(tr("Ground Plane Offset:"), TextStyle::headline, FontWeight::light,
                                             app_palette::hierarchyLow()));
    field_->setPlaceholderText(QStringLiteral("0"));
    field_->setAccessibleName(tr("Ground Plane Offset"));
    studio::followScheme(field_, [this](ColorScheme scheme) {
        VaroTextFieldStyle{TextStyle::headline, FontWeight::regular, app_palette::hierarchyMedium().resolved(scheme)}
            .apply(*field_);
    });
    field_->setMaximumWidth(96);
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        // Runs on Return, so a half-typed number does not reach the scene.
        if (const auto offset = offsetFromText(field_->text()))
            setOffset(*offset);
        else
            refresh(); // an entry that is not a number shows the stored offset again
    });
    offsetRow->addWidget(field_);
    offsetRow->addWidget(
        studio::kernedLabel(tr("meters"), TextStyle::headline, FontWeight::light, app_palette::hierarchyLow()));
    offsetRow->addStretch();
    column->addLayout(offsetRow);

    slider_ = new VaroSlider(
        Qt::AlignLeft, -offsetLimit, offsetLimit,
        [](QPainter &painter, const QRectF &rect) {
            // Resolved at each paint, so the fill follows the scheme without a new painter.
            painter.fillRect(rect, app_palette::blueAccent().resolved(ColorSchemeProvider::shared().scheme()));
        },
        // The track in the page colour, which stands out from the card in either scheme (a material tint does
        // not in the light one).
        [](QPainter &painter, const QRectF &rect) {
            painter.fillRect(rect, app_palette::bgOff().resolved(ColorSchemeProvider::shared().scheme()));
        },
        sliderCornerRadius);
    slider_->setFixedHeight(int(sliderHeight));
    slider_->setAccessibleName(tr("Ground Plane Offset"));
    connect(slider_, &KitSlider::changed, this, [this](double value) { setOffset(value); });
    column->addWidget(slider_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
    studio::refreshOnChanges(this, editor_, [this] { refresh(); });
    refresh();
}

KitButton *EditShowcaseGroundPlaneView::unitButton(ModelUnit unit) const
{
    // Searched by unit, because the table's order is not the enum's and the unit's value cannot
    // serve as the index. A unit without a button gives null.
    for (std::size_t i = 0; i < unitButtons_.size(); ++i)
        if (unitChoices[i].unit == unit)
            return unitButtons_[i];
    return nullptr;
}

std::optional<double> EditShowcaseGroundPlaneView::offsetFromText(const QString &text)
{
    const std::optional<double> value = studio::localeNumber(text);
    if (!value)
        return std::nullopt;
    // An entry beyond the limit is pulled in, not refused: 250 becomes 100 and -3.5 stays as it
    // is.
    return std::clamp(*value, -offsetLimit, offsetLimit);
}

void EditShowcaseGroundPlaneView::chooseUnit(ModelUnit unit)
{
    // Without a scene only the model data changes. The highlight is not moved here; refresh()
    // derives it from meta.units.
    if (Spatial *spatial = editor_.spatial())
        spatial->event().send(SpatialEventBridge::SetModelUnits{unit});
    editor_.setModelUnits(unit);
}

// Shared by the field and the slider. It does not clamp: the field's value comes clamped from
// offsetFromText() and the slider was built with the same limits.
void EditShowcaseGroundPlaneView::setOffset(double offset)
{
    editor_.setGroundPlaneOffset(offset);
    if (Spatial *spatial = editor_.spatial())
        spatial->event().send(SpatialEventBridge::SetGroundPlane{offset});
}

void EditShowcaseGroundPlaneView::refresh()
{
    const Spatial *spatial = editor_.spatial();
    // Hides the inner widget, not this one, until there is a model with bounds to adjust.
    content_->setVisible(editor_.modelData().hasAllFiles() && spatial && spatial->boundingBox());
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    // All buttons are restyled, since the one that was current has to lose its highlight too.
    for (std::size_t i = 0; i < unitButtons_.size(); ++i)
        unitButtons_[i]->setButtonStyle(unitStyle(unitChoices[i].unit == editor_.modelData().meta.units, scheme));
    const double offset = editor_.modelData().meta.originOffset.y;
    // While the user is in the field, text that already means the stored offset is left alone:
    // with 1.5 stored, "1.50" is not rewritten under the cursor. A zero offset in an empty field
    // stays empty, so the placeholder shows; an offset that returns to zero from "5" is written as
    // "0".
    if (!field_->hasFocus() || field_->text().isEmpty() || offsetFromText(field_->text()) != offset)
        field_->setText(offset == 0 && field_->text().isEmpty() ? QString() : QLocale().toString(offset));
    // Takes the offset itself, within the range the slider was built with, not a fraction.
    slider_->setPercentage(offset);
}

#include "moc_EditShowcaseGroundPlaneView.cpp"
