/*
 * Checks the kinds of file that a picker can offer: the title of each kind, its type identifiers
 * in order, and sample names that it should or should not match. Two short tests add a kind built
 * from a given type and the picker event that asks for nothing.
 */
#include "service/media/FilePickerEvent.h"

#include <gtest/gtest.h>

using Kind = OrvFileType::Kind;

TEST(OrvFileType, TitlesTypesAndMatching)
{
    struct Case {
        Kind kind;
        const char *title;
        std::vector<const char *> identifiers;
        const char *accepts; // a file name the kind accepts
        const char *refuses; // one it refuses; empty when it accepts any file
    };
    // plan.PDF is in capitals so that its row also shows that case does not matter. The mtl kind
    // uses the same public.data type as all, so it has no name to refuse.
    const Case cases[] = {
        {Kind::pdf, "PDF", {"com.adobe.pdf"}, "plan.PDF", "plan.obj"},
        {Kind::obj, "OBJ", {"public.geometry-definition-format"}, "house.obj", "house.mtl"},
        {Kind::ifc, "IFC", {"dyn.ah62d4rv4ge80w3xd"}, "site.ifc", "site.pdf"},
        {Kind::dwg, "DWG", {"dyn.ah62d4rv4ge80k75h"}, "floor.dwg", "floor.png"},
        {Kind::image, "Image", {"public.image", "public.radiance"}, "sky.hdr", "notes.txt"},
        {Kind::all, "File", {"public.data"}, "anything.bin", ""},
        {Kind::mtl, "MTL", {"public.data"}, "house.mtl", ""},
        {Kind::folder, "Folder", {"public.folder"}, "", ""},
        {Kind::audio, "Audio", {"public.audio"}, "song.mp3", "song.txt"},
        {Kind::video, "Video", {"public.movie"}, "clip.mp4", "clip.txt"},
    };
    for (const auto &c : cases) {
        const OrvFileType type(c.kind);
        EXPECT_EQ(type.title(), QString::fromLatin1(c.title));
        const auto types = type.utTypes();
        // Has to stop the test on a mismatch, because the loop below indexes identifiers by the
        // positions in types and could run past its end.
        ASSERT_EQ(types.size(), qsizetype(c.identifiers.size())) << c.title;
        for (qsizetype i = 0; i < types.size(); ++i)
            EXPECT_EQ(types[i].identifier, QString::fromLatin1(c.identifiers[std::size_t(i)]));
        if (*c.accepts) {
            // One matching type is enough: sky.hdr has to fit only one of public.image and
            // public.radiance.
            const bool any = std::any_of(types.begin(), types.end(), [&](const UniformType &t) {
                return t.matches(QString::fromLatin1(c.accepts));
            });
            EXPECT_TRUE(any) << c.title << " " << c.accepts;
        }
        if (*c.refuses) {
            const bool any = std::any_of(types.begin(), types.end(), [&](const UniformType &t) {
                return t.matches(QString::fromLatin1(c.refuses));
            });
            EXPECT_FALSE(any) << c.title << " " << c.refuses;
        }
    }
    EXPECT_TRUE(UniformType::image().matches(QStringLiteral("photo.JPG")));
}

TEST(OrvFileType, CustomCarriesItsType)
{
    const auto type = OrvFileType::custom(*UniformType::withIdentifier(QStringLiteral("public.radiance")));
    // A custom kind has the same general title as Kind::all, whatever type it carries.
    EXPECT_EQ(type.title(), QStringLiteral("File"));
    ASSERT_EQ(type.utTypes().size(), 1);
    EXPECT_EQ(type.utTypes()[0].identifier, QStringLiteral("public.radiance"));
}

TEST(FilePickerEvent, IsNone)
{
    EXPECT_TRUE(FilePickerEvent::none().isNone());
    EXPECT_FALSE(FilePickerEvent::showFilePicker(Kind::pdf, std::nullopt, {}).isNone());
}
