#pragma once

#include "foundation/SettingsStore.h"
#include "foundation/coding/JsonCoding.h"

#include <QLoggingCategory>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(persistedLog)

namespace persisted {

template <class T>
struct IsOptional : std::false_type {
    using Value = T;
};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
    using Value = T;
};

// The name of a stored type as the error entry shows it.
template <class T>
const char *storedTypeName()
{
    if constexpr (std::is_same_v<T, bool>)
        return "Bool";
    else if constexpr (std::is_integral_v<T>)
        return "Int";
    else if constexpr (std::is_floating_point_v<T>)
        return "Double";
    else if constexpr (std::is_same_v<T, std::string>)
        return "String";
    else if constexpr (std::is_enum_v<T>)
        return "String";
    else
        return "Data";
}

// Turns a stored JSON value back into T; none when it is of another type.
template <class T>
std::optional<T> exposedValue(const Json &stored)
{
    if constexpr (std::is_same_v<T, bool>) {
        if (!stored.is_boolean())
            return std::nullopt;
    } else if constexpr (std::is_integral_v<T>) {
        if (!stored.is_number_integer())
            return std::nullopt;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!stored.is_number())
            return std::nullopt;
    }
    try {
        return stored.get<T>();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace persisted

// One settings value under a fixed key, with a default for when nothing usable is stored. Every read
// goes to the store and every write goes straight to it; a value of the wrong type is logged and
// answered with the default. Wrapped may be a coded type or an optional of one; writing an empty
// optional removes the key.
template <class Wrapped>
class Persisted {
    using Exposed = typename persisted::IsOptional<Wrapped>::Value;

public:
    Persisted(QString key, Wrapped defaultValue, SettingsStore &store = SettingsStore::shared())
        : key_(std::move(key)), default_(std::move(defaultValue)), store_(store)
    {
    }

    // An optional wrapper defaults to empty.
    explicit Persisted(QString key,
                       SettingsStore &store = SettingsStore::shared()) requires persisted::IsOptional<Wrapped>::value
        : key_(std::move(key)),
          default_(std::nullopt),
          store_(store)
    {
    }

    Wrapped value() const
    {
        const auto stored = store_.value(key_);
        if (!stored)
            return default_;
        if (auto exposed = persisted::exposedValue<Exposed>(*stored))
            return Wrapped(std::move(*exposed));
        qCCritical(persistedLog, "Value stored at key %s was not of type %s", qPrintable(key_),
                   persisted::storedTypeName<Exposed>());
        return default_;
    }

    void setValue(const Wrapped &value)
    {
        if constexpr (persisted::IsOptional<Wrapped>::value) {
            if (!value) {
                store_.remove(key_);
                return;
            }
            write(*value);
        } else {
            write(value);
        }
    }

    const QString &key() const { return key_; }

private:
    void write(const Exposed &value)
    {
        try {
            store_.setValue(key_, json_coding::encode(value));
        } catch (const std::exception &) {
            qCCritical(persistedLog, "Value for key %s could not be stored", qPrintable(key_));
        }
    }

    QString key_;
    Wrapped default_;
    SettingsStore &store_;
};
