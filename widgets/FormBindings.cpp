/*
 * Adapts record fields to form fields through pairs of getter and setter functions.
 */
#include "widgets/FormBindings.h"

#include <QLineEdit>

Binding<QString> bindingWithDefault(Binding<std::optional<QString>> source, const QString &fallback)
{
    return {[get = source.get, fallback] { return get().value_or(fallback); },
            [set = source.set](const QString &value) { set(std::optional<QString>(value)); }};
}

void bindLineEdit(QLineEdit &field, Binding<QString> binding)
{
    field.setText(binding.get());
    // textEdited skips changes made with setText, so filling the field above writes nothing back.
    QObject::connect(&field, &QLineEdit::textEdited, &field, [set = binding.set](const QString &text) { set(text); });
}
