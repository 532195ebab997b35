/*
 * Maps each kind of file to the uniform types it stands for and to a short title. Both switches
 * list every kind and have no default, so a new kind needs a case in each; without one it would
 * fall through to an empty list or title.
 */
#include "service/media/OrvFileType.h"

namespace {
// Dereferences the lookup's result unchecked, so pass only identifiers that withIdentifier
// resolves.
UniformType known(const char *identifier)
{
    return *UniformType::withIdentifier(QString::fromLatin1(identifier));
}
} // namespace

QList<UniformType> OrvFileType::utTypes() const
{
    switch (kind_) {
    case Kind::custom:
        // The only kind that reads custom_; the public constructor leaves it default-constructed.
        return {custom_};
    case Kind::pdf:
        return {UniformType::pdf()};
    case Kind::obj:
        return {known("public.geometry-definition-format")};
    case Kind::ifc:
        return {known("dyn.ah62d4rv4ge80w3xd")};
    case Kind::dwg:
        return {known("dyn.ah62d4rv4ge80k75h")};
    case Kind::image:
        // The list has two entries either way: if the second identifier does not resolve, the
        // general image type is repeated.
        return {UniformType::image(),
                UniformType::withIdentifier(QStringLiteral("public.radiance")).value_or(UniformType::image())};
    case Kind::all:
        return {UniformType::data()};
    case Kind::folder:
        return {UniformType::folder()};
    case Kind::mtl:
        // The same type as Kind::all, so only the kind and the title tell the two apart.
        return {UniformType::data()};
    case Kind::audio:
        return {UniformType::audio()};
    case Kind::video:
        return {UniformType::video()};
    }
    return {};
}

QString OrvFileType::title() const
{
    switch (kind_) {
    case Kind::custom:
        return QStringLiteral("File");
    case Kind::pdf:
        return QStringLiteral("PDF");
    case Kind::obj:
        return QStringLiteral("OBJ");
    case Kind::ifc:
        return QStringLiteral("IFC");
    case Kind::dwg:
        return QStringLiteral("DWG");
    case Kind::image:
        return QStringLiteral("Image");
    case Kind::all:
        return QStringLiteral("File");
    case Kind::folder:
        return QStringLiteral("Folder");
    case Kind::mtl:
        return QStringLiteral("MTL");
    case Kind::audio:
        return QStringLiteral("Audio");
    case Kind::video:
        return QStringLiteral("Video");
    }
    return {};
}
