/*
 * Parses a material library into a list of materials. Logical lines are taken one at a time:
 * newmtl opens a material, and later statements fill the newest one through a lowercased key that
 * selects the field and the kind of value to read. Malformed values throw with the current line
 * number, while textures that do not resolve and known statements before the first newmtl only add
 * warnings. The parsing methods get the cursor by value, so each works on the rest of its line
 * without moving its caller's position.
 */
#include "platform/asset/MtlReader.h"

#include "platform/asset/AssetError.h"
#include "platform/asset/LineReader.h"
#include "platform/asset/MappedFile.h"
#include "platform/asset/TextEncoding.h"
#include "platform/asset/TextParsing.h"

#include <algorithm>
#include <cctype>

namespace asset {

namespace {

std::string lowered(std::string_view text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // plain char can give for non-ASCII bytes.
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Reads up to `max` numbers while the next word is one; returns how many.
int optionNumbers(const char *&p, const char *end, float *out, int max)
{
    int n = 0;
    while (n < max) {
        // Tries each word on a copy of the cursor, so p stays in front of the first word that is
        // no number, often the file name.
        const char *q = p;
        float value;
        if (!text::number(q, end, value))
            break;
        out[n++] = value;
        p = q;
    }
    return n;
}

struct TextureKey {
    std::string_view key;
    TextureMap Material::*map;
};

// Keys must be lowercase here, as they are compared with a lowered keyword. Several spellings
// share normalMap, so the last such line of a material wins.
constexpr TextureKey textureKeys[] = {
    {"map_kd", &Material::diffuseMap},  {"map_ks", &Material::specularMap},  {"map_ke", &Material::emissionMap},
    {"map_bump", &Material::normalMap}, {"bump", &Material::normalMap},      {"norm", &Material::normalMap},
    {"map_kn", &Material::normalMap},   {"map_pr", &Material::roughnessMap}, {"map_pm", &Material::metallicMap},
    {"map_d", &Material::opacityMap},
};

TextureMap Material::*textureMember(std::string_view key)
{
    for (const TextureKey &entry : textureKeys)
        if (entry.key == key)
            return entry.map;
    return nullptr;
}

} // namespace

std::vector<Material> MtlReader::read()
{
    // Has to live until parse returns, because parse works on a view into the mapping.
    MappedFile mapped(file_);
    return parse(mapped.text());
}

std::vector<Material> MtlReader::parse(std::string_view text)
{
    materials_.clear();
    LineReader lines(utf8Text(text, file_));
    while (lines.next()) {
        // Kept in a member so that errors and warnings raised deeper down can cite it; for a
        // continued line it is the number of the first physical line.
        line_ = lines.lineNumber();
        // These pointers hold only until the next call of lines.next(), which may reuse the buffer
        // of joined lines.
        const char *p = lines.line().data();
        const char *end = p + lines.line().size();
        const std::string_view keyword = text::word(p, end);
        if (keyword.empty() || keyword[0] == '#')
            continue;
        statement(keyword, p, end);
    }
    // A member is not moved from implicitly on return, so without std::move the whole list would
    // be copied.
    return std::move(materials_);
}

void MtlReader::fail(const std::string &message) const
{
    throw AssetError(file_, line_, message);
}

void MtlReader::statement(std::string_view keyword, const char *p, const char *end)
{
    if (keyword == "newmtl") {
        const std::string_view name = text::rest(p, end);
        if (name.empty())
            fail("material without a name");
        materials_.emplace_back().name = name;
        return;
    }
    const std::string key = lowered(keyword);
    if (!materials_.empty()) {
        apply(materials_.back(), key, p, end);
        return;
    }
    Material ignored; // still checked, so a malformed line is reported wherever it is
    // apply returns false for keys it does not know, so those pass here without a warning.
    if (apply(ignored, key, p, end))
        warnings_.push_back(file_.string() + ":" + std::to_string(line_) + ": \"" + std::string(keyword)
                            + "\" before any newmtl is ignored");
}

bool MtlReader::apply(Material &m, std::string_view key, const char *p, const char *end)
{
    if (TextureMap Material::*map = textureMember(key))
        texture(m.*map, p, end);
    else if (key == "ka")
        color(m.ambient, p, end);
    else if (key == "kd")
        color(m.diffuse, p, end);
    else if (key == "ks")
        color(m.specular, p, end);
    else if (key == "ke")
        color(m.emission, p, end);
    else if (key == "ns")
        m.shininess = scalar(p, end);
    else if (key == "ni")
        m.indexOfRefraction = scalar(p, end);
    else if (key == "d") {
        // Looks one word ahead: "d -halo 0.5" skips the option and reads 0.5, while for "d 0.5" p
        // stays before the number.
        const char *q = p;
        if (text::word(q, end) == "-halo")
            p = q;
        // Values out of range are clamped, not rejected: "d 1.5" gives 1. "Tr" is the inverse, so
        // "Tr 0.25" gives an opacity of 0.75.
        m.opacity = std::clamp(scalar(p, end), 0.0f, 1.0f);
    } else if (key == "tr")
        m.opacity = 1.0f - std::clamp(scalar(p, end), 0.0f, 1.0f);
    else if (key == "pr")
        m.roughness = std::clamp(scalar(p, end), 0.0f, 1.0f);
    else if (key == "pm")
        m.metallic = std::clamp(scalar(p, end), 0.0f, 1.0f);
    else if (key == "illum") {
        int value = 0;
        // Text after the number is malformed as well, so "illum 2 3" fails instead of storing 2.
        if (!text::integer(p, end, value) || !text::atEnd(p, end))
            fail("malformed illum");
        m.illumination = value;
    } else
        return false; // transmission filter, anisotropy, clearcoat, reflection maps: not used
    return true;
}

void MtlReader::color(Color &out, const char *p, const char *end)
{
    // Peeks through a copy, leaving p at the first number; for the two skipped forms out keeps the
    // value it had.
    const char *q = p;
    const std::string_view first = text::word(q, end);
    if (first == "spectral" || first == "xyz")
        return; // spectral curves and CIE XYZ colours are not used
    float v[3];
    int n = 0;
    while (!text::atEnd(p, end)) {
        // The count is tested before v[n] is used, so a fourth value fails instead of being
        // written past the array.
        if (n == 3 || !text::number(p, end, v[n]))
            fail("malformed colour");
        ++n;
    }
    // A single value is a grey: "Kd 0.5" becomes 0.5, 0.5, 0.5. None or two values are an error.
    if (n == 1)
        v[1] = v[2] = v[0];
    else if (n != 3)
        fail("colour needs 1 or 3 values");
    out = {v[0], v[1], v[2]};
}

float MtlReader::scalar(const char *p, const char *end)
{
    float value = 0;
    if (!text::number(p, end, value) || !text::atEnd(p, end))
        fail("malformed number");
    return value;
}

void MtlReader::texture(TextureMap &map, const char *p, const char *end)
{
    // Filled apart and moved into map at the end, so a line that throws leaves map as it was, and
    // a repeated map line inherits no options from the earlier one.
    TextureMap result;
    for (;;) {
        const char *q = p;
        const std::string_view option = text::word(q, end);
        // The first word that is not an option ends the loop with p still in front of it, so the
        // name is read from its start.
        if (option.size() < 2 || option[0] != '-')
            break;
        p = q;
        float v[3];
        if (option == "-s" || option == "-o" || option == "-t") {
            const int n = optionNumbers(p, end, v, 3);
            if (n == 0)
                fail("texture option " + std::string(option) + " needs a value");
            // Values left out take the neutral number: "-s 2" scales by 2, 1, 1 and "-o 0.5"
            // offsets by 0.5, 0, 0. Testing n also avoids reading unset entries of v. "-t" is
            // checked but not stored.
            std::array<float, 3> value{v[0], n > 1 ? v[1] : (option == "-s" ? 1.0f : 0.0f),
                                       n > 2 ? v[2] : (option == "-s" ? 1.0f : 0.0f)};
            if (option == "-s")
                result.scale = value;
            else if (option == "-o")
                result.offset = value;
        } else if (option == "-bm" || option == "-boost" || option == "-texres") {
            // All three take one number, and only -bm is kept; the others are read to get past
            // their value.
            if (optionNumbers(p, end, v, 1) != 1)
                fail("texture option " + std::string(option) + " needs a value");
            if (option == "-bm")
                result.bumpMultiplier = v[0];
        } else if (option == "-mm") {
            if (optionNumbers(p, end, v, 2) != 2)
                fail("texture option -mm needs 2 values");
        } else if (option == "-clamp" || option == "-blendu" || option == "-blendv" || option == "-cc") {
            // The flag is checked for all four options, though only -clamp is stored.
            const std::string_view flag = text::word(p, end);
            if (flag != "on" && flag != "off")
                fail("texture option " + std::string(option) + " needs on or off");
            if (option == "-clamp")
                result.clamp = flag == "on";
        } else if (option == "-imfchan" || option == "-type") {
            if (text::word(p, end).empty())
                fail("texture option " + std::string(option) + " needs a value");
        } else {
            // How many words an unknown option takes cannot be told, so neither can the start of
            // the file name; guessing could give a wrong path.
            fail("unknown texture option " + std::string(option));
        }
    }
    const std::string_view name = text::rest(p, end);
    if (name.empty())
        fail("texture map without a file name");
    result.path = std::string(name);
    // A texture that does not resolve is no error: path keeps the name as written, file stays
    // unset, and refused tells a reference outside the folder from a missing one.
    const ModelFolder::Resolved resolved = folder_.resolve(name);
    if (resolved.status == ModelFolder::Status::found)
        result.file = resolved.file;
    else
        warnings_.push_back(ModelFolder::warning(file_, line_, "texture", name, resolved.status));
    result.refused = resolved.status == ModelFolder::Status::refused;
    map = std::move(result);
}

} // namespace asset
