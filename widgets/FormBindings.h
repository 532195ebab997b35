#pragma once

#include <QString>

#include <functional>
#include <optional>

class QLineEdit;

// A value read and written through two functions, as forms bind their fields to record fields.
template <class T>
struct Binding {
    std::function<T()> get;
    std::function<void(const T &)> set;
};

// Reads the stored string or, when absent, fallback (without writing); writes store the string, an empty one
// included.
Binding<QString> bindingWithDefault(Binding<std::optional<QString>> source, const QString &fallback);

// Reads the present value (a default value when absent); writes store the value as present.
template <class T>
Binding<T> unwrappedBinding(Binding<std::optional<T>> source)
{
    return {[get = source.get] { return get().value_or(T{}); },
            [set = source.set](const T &value) { set(std::optional<T>(value)); }};
}

// Shows binding's value in field and stores every edit the user makes.
void bindLineEdit(QLineEdit &field, Binding<QString> binding);
