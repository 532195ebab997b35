/*
 * Checks the helpers that connect optional record fields to form inputs and give form buttons
 * their look. The binding tests drive a real line edit or a plain optional through a binding and
 * then inspect the storage behind it. The style tests compare resolved palette colours in both
 * schemes, and compare buttons with and without a symbol for each label layout.
 */
#include "ui-kit/KitButton.h"
#include "ui-kit/VaroButtonStyle.h"
#include "ui-kit/AppPalette.h"
#include "widgets/FormBindings.h"
#include "widgets/FormButtonStyle.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An optional record field and the binding to it.
struct Field {
    std::optional<QString> value;
    // Counts calls to the setter, which exposes a write that happens to store an equal value.
    int writes = 0;

    // Both closures capture this, so the Field must stay at its address and outlive every binding
    // made from it.
    Binding<std::optional<QString>> binding()
    {
        return {[this] { return value; },
                [this](const std::optional<QString> &v) {
                    value = v;
                    ++writes;
                }};
    }
};

} // namespace

TEST(BindingWithDefault, AbsentShowsTheDefaultTypingAndClearingStore)
{
    struct Case {
        std::optional<QString> stored;
        QString fallback;
        QString shown;
    };
    // The cases separate the fallback from the stored value: nothing stored with "Untitled" as
    // fallback shows "Untitled", while a stored "Loft" wins over the same fallback.
    const Case cases[] = {{std::nullopt, "", ""}, {std::nullopt, "Untitled", "Untitled"}, {"Loft", "Untitled", "Loft"}};
    for (const Case &c : cases) {
        Field field{c.stored};
        QLineEdit edit;
        bindLineEdit(edit, bindingWithDefault(field.binding(), c.fallback));
        EXPECT_EQ(edit.text(), c.shown);
        EXPECT_EQ(field.writes, 0) << "reading never writes";
        EXPECT_EQ(field.value, c.stored);

        // Selecting everything makes the typed letter replace the shown text. With "Untitled" on
        // display the field ends up holding "a", not "Untitleda".
        edit.selectAll();
        QTest::keyClicks(&edit, "a");
        EXPECT_EQ(field.value, std::optional<QString>("a"));
        edit.selectAll();
        // Backspace removes the selected "a". The binding must then store an empty string, because
        // falling back to nullopt would bring the default text back into view.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        EXPECT_EQ(field.value, std::optional<QString>(QString())) << "cleared is empty, not absent";
        EXPECT_TRUE(field.value.has_value());
    }
}

TEST(UnwrappedBinding, WritesStoreThePresentValue)
{
    std::optional<int> stored;
    const Binding<int> binding = unwrappedBinding<int>(
        {[&] { return stored; }, [&](const std::optional<int> &v) { stored = v; }});
    // Nothing is stored yet, so the getter has to supply a value of its own: 0 for int.
    EXPECT_EQ(binding.get(), 0);
    binding.set(7);
    EXPECT_EQ(stored, std::optional<int>(7));
    EXPECT_EQ(binding.get(), 7);
    // Writing 0, the same value that absence reads as, must still leave a present 0 behind and not
    // reset the optional.
    binding.set(0);
    EXPECT_EQ(stored, std::optional<int>(0));
}

TEST(FormButtonStyle, PaletteColoursAndFixedSizes)
{
    // Colours are resolved per scheme, whereas the sizes below are expected to be the same in
    // both.
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const VaroButtonStyle style = varoFormStyle(scheme);
        EXPECT_EQ(style.accent, app_palette::hierarchyMedium().resolved(scheme));
        EXPECT_FALSE(style.pressedAccent);
        EXPECT_EQ(style.backgroundColor, app_palette::bgOff().resolved(scheme));
        EXPECT_EQ(style.pressedBackground, app_palette::bgOn().resolved(scheme));
        EXPECT_FALSE(style.borderColor);
        EXPECT_EQ(style.borderRadius, 3);
        EXPECT_EQ(style.cornerRadius, 18);
        EXPECT_FALSE(style.circle);
        EXPECT_TRUE(style.shadowEnabled);
        EXPECT_EQ(style.shadowColor, app_palette::bgOff().resolved(scheme)) << "the shadow takes the background";
        EXPECT_EQ(style.shadowRadius, 6);
        EXPECT_EQ(style.shadowOffset, QPointF(0, 3));
    }
}

TEST(FormButtonStyle, LabelLayouts)
{
    struct Case {
        FormButtonLabel layout;
        double padding;
        bool symbol;
        bool stretches;
    };
    const Case cases[] = {
        {FormButtonLabel::paddedText, 16, false, false},
        {FormButtonLabel::iconAndText, 0, true, false},
        {FormButtonLabel::paddedIconAndText, 16, true, false},
        {FormButtonLabel::centredIconAndText, 16, true, true},
    };
    for (const Case &c : cases) {
        std::unique_ptr<KitButton> button(formButton(c.layout, "Upload", "star.fill"));
        // Same layout and title without the symbol, as the baseline for the width comparison. A
        // layout that ignores symbols must give both buttons the same width.
        std::unique_ptr<KitButton> textOnly(formButton(c.layout, "Upload"));
        EXPECT_EQ(button->labelPadding(), QMarginsF(c.padding, c.padding, c.padding, c.padding)) << int(c.layout);
        // The symbol widens the label where the layout has one.
        EXPECT_EQ(button->sizeHint().width() > textOnly->sizeHint().width(), c.symbol) << int(c.layout);
        // Only the centred layout claims spare horizontal room; the other three must not expand.
        EXPECT_EQ(button->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding, c.stretches) << int(c.layout);
    }
}
