#pragma once

#include "foundation/coding/JsonCoding.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>
#include <string_view>


// The sample record ":/samples/<name>.json"; none when it is missing or does not decode as T.
template <class T>
std::optional<T> sampleRecord(const QString &name)
{
    QFile file(QStringLiteral(":/samples/") + name + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    try {
        return json_coding::decode<T>(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}
