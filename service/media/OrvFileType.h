#pragma once

#include "service/media/UniformType.h"

#include <QList>
#include <QString>

// The kinds of file the program asks the user for.
class OrvFileType {
public:
    enum class Kind { custom, pdf, obj, ifc, dwg, image, all, folder, mtl, audio, video };

    OrvFileType(Kind kind) : kind_(kind) {} // every kind but custom
    static OrvFileType custom(UniformType type) { return OrvFileType(Kind::custom, std::move(type)); }

    Kind kind() const { return kind_; }
    // The kind's uniform types, in order.
    QList<UniformType> utTypes() const;
    QString title() const;

private:
    OrvFileType(Kind kind, UniformType custom) : kind_(kind), custom_(std::move(custom)) {}
    Kind kind_;
    UniformType custom_;
};
