/*
 * Turns one piece of an OBJ text into numbers in two passes. `split` cuts the text, `count`
 * tallies what each piece defines, and `parse` writes attributes and faces straight into arrays
 * shared by the pieces. Between the passes the caller adds up the counts of the earlier pieces
 * into `before`, which gives each piece its own range of the arrays and lets it resolve indices
 * and line numbers for the whole file. Since these ranges do not overlap, pieces can be parsed at
 * the same time without locks.
 */
#include "platform/asset/ObjChunk.h"

#include "platform/asset/LineReader.h"
#include "platform/asset/TextParsing.h"

#include <algorithm>
#include <limits>

namespace asset {

// Summing the counts of successive chunks gives the next chunk its `before`, so a field left out
// here would shift the places where later chunks write or the lines they report.
ObjCounts &ObjCounts::operator+=(const ObjCounts &other)
{
    positions += other.positions;
    texcoords += other.texcoords;
    normals += other.normals;
    faces += other.faces;
    corners += other.corners;
    lines += other.lines;
    return *this;
}

// The chunks follow each other without gaps or overlap. Empty text gives no chunk, and long lines
// can make the result fewer than `count`.
std::vector<ObjChunk> ObjChunk::split(std::string_view text, std::size_t count)
{
    std::vector<ObjChunk> chunks;
    std::size_t start = 0;
    for (std::size_t i = 1; i < count && start < text.size(); ++i) {
        // The ideal cut lies at an even share of the text: 1000 bytes in 4 parts aim at 250, 500
        // and 750. When a long line pushed the previous cut beyond that point, the search goes on
        // from `start` instead, so a cut never moves backwards.
        std::size_t pos = std::max(start, text.size() / count * i);
        std::size_t boundary = text.size();
        for (;;) {
            const std::size_t newline = text.find('\n', pos);
            if (newline == std::string_view::npos)
                break;
            std::size_t last = newline;
            if (last > 0 && text[last - 1] == '\r')
                --last;
            // A backslash before the line break, with or without a carriage return between them,
            // continues the statement on the next line. Cutting there would leave both chunks with
            // half a statement, so the search moves on to the next break.
            if (last == 0 || text[last - 1] != '\\') {
                boundary = newline + 1;
                break;
            }
            pos = newline + 1;
        }
        // No usable line break is left before the end; the rest becomes the last chunk below.
        if (boundary >= text.size())
            break;
        chunks.emplace_back().text = text.substr(start, boundary - start);
        start = boundary;
    }
    if (start < text.size())
        chunks.emplace_back().text = text.substr(start);
    return chunks;
}

namespace {

bool isBlank(const char *p, const char *end)
{
    return p == end || text::isSpace(*p);
}

// The words of a face statement up to a comment: one per corner.
std::size_t cornerWords(const char *p, const char *end)
{
    std::size_t words = 0;
    while (!text::atEnd(p, end)) {
        ++words;
        while (p != end && !text::isSpace(*p))
            ++p;
    }
    return words;
}

} // namespace

// Looks at keywords and word boundaries only. Malformed values are counted as well and are
// rejected later by `parse`, so the counts must cover whatever the second pass could store.
void ObjChunk::count(std::string_view bytes)
{
    LineReader lines(bytes);
    while (lines.next()) {
        const char *p = lines.line().data();
        const char *end = p + lines.line().size();
        text::skipSpaces(p, end);
        if (end - p < 2)
            continue;
        if (p[0] == 'f' && text::isSpace(p[1])) {
            ++own.faces;
            // Starts behind the `f`, so that the keyword itself is not taken for a corner.
            own.corners += cornerWords(p + 1, end);
        }
        if (p[0] != 'v')
            continue;
        if (text::isSpace(p[1]))
            ++own.positions;
        else if (p[1] == 't' && isBlank(p + 2, end))
            ++own.texcoords;
        else if (p[1] == 'n' && isBlank(p + 2, end))
            ++own.normals;
    }
    own.lines = lines.nextLineNumber() - 1;
}

// Parses one chunk; every method returns false after recording the chunk's error.
class ObjChunkParser {
public:
    // Moves the output pointers to the chunk's own part: after 100 earlier positions it starts at
    // float 300, after 100 texture coordinates at float 200. The products are formed in
    // `std::size_t`, because three times a 32-bit count could wrap.
    ObjChunkParser(ObjChunk &chunk, std::string_view bytes, const ObjCounts &total, const ObjAttributes &out)
        : chunk_(chunk), bytes_(bytes), total_(total),
          positions_(out.positions + std::size_t(chunk.before.positions) * 3),
          texcoords_(out.texcoords + std::size_t(chunk.before.texcoords) * 2),
          normals_(out.normals + std::size_t(chunk.before.normals) * 3)
    {
    }

    void run()
    {
        ObjChunk &c = chunk_;
        LineReader lines(bytes_, c.before.lines + 1);
        while (lines.next()) {
            line_ = lines.lineNumber();
            const char *p = lines.line().data();
            const char *end = p + lines.line().size();
            if (!statement(p, end))
                return;
        }
        // Closes the last face: a face ends where the next one starts, so the entry after the last
        // face holds the corner count. It is not written when a statement fails.
        c.faceStarts[c.faces_] = corners_;
    }

private:
    // Dispatches on the first letter and then checks the whole keyword. Unknown keywords succeed
    // without their values being read, so malformed content in an unused statement does not stop
    // the chunk.
    bool statement(const char *p, const char *end)
    {
        const std::string_view keyword = text::word(p, end);
        if (keyword.empty() || keyword[0] == '#')
            return true;
        switch (keyword[0]) {
        case 'v':
            if (keyword.size() == 1)
                return position(p, end);
            if (keyword == "vt")
                return texcoord(p, end);
            if (keyword == "vn")
                return normal(p, end);
            return true;
        case 'f':
            return keyword.size() == 1 ? face(p, end) : true;
        case 'g':
            return keyword.size() == 1 ? state(ObjStatement::Kind::group, p, end) : true;
        case 'o':
            return keyword.size() == 1 ? state(ObjStatement::Kind::object, p, end) : true;
        case 'u':
            return keyword == "usemtl" ? state(ObjStatement::Kind::material, p, end) : true;
        case 'm':
            return keyword == "mtllib" ? state(ObjStatement::Kind::library, p, end) : true;
        default:
            return true; // smoothing groups, lines, points, free-form geometry: not used
        }
    }

    // Always returns false, so that callers can record an error and stop in a single return
    // statement.
    bool fail(std::string message)
    {
        chunk_.errorLine = line_;
        chunk_.error = std::move(message);
        return false;
    }

    // Reads up to `max` numbers; returns how many, or -1 for a malformed one.
    int numbers(const char *&p, const char *end, float *out, int max)
    {
        // Counting goes on past `max` although the surplus is not stored, so callers can tell too
        // many values from enough, and a malformed number beyond `max` is still noticed.
        int n = 0;
        while (!text::atEnd(p, end)) {
            float value;
            if (!text::number(p, end, value))
                return -1;
            if (n < max)
                out[n] = value;
            ++n;
        }
        return n;
    }

    bool position(const char *p, const char *end)
    {
        float v[7];
        const int n = numbers(p, end, v, 7);
        // Three values are x y z and a fourth or fifth is ignored. From six on, the values at 3 to
        // 5 are a colour.
        if (n < 3)
            return fail(n < 0 ? "malformed number in vertex position" : "vertex position needs 3 coordinates");
        // The arrays have room for exactly the counted number. Each pass may read the bytes anew,
        // so this check keeps the write inside the chunk's part even if they differ from those
        // counted.
        if (read_.positions == chunk_.own.positions)
            return fail("more vertex positions than counted");
        std::copy_n(v, 3, positions_ + std::size_t(read_.positions++) * 3);
        std::vector<float> &colors = chunk_.colors;
        // The first coloured position creates the array and gives white to those before it. If it
        // is the third of the chunk, `read_.positions` is already 3, so two positions, 6 floats,
        // are filled before its own colour is added.
        if (n >= 6 && colors.empty()) {
            colors.reserve(std::size_t(chunk_.own.positions) * 3);
            colors.assign(std::size_t(read_.positions - 1) * 3, 1.0f);
        }
        if (n >= 6)
            colors.insert(colors.end(), v + 3, v + 6);
        else if (!colors.empty())
            colors.insert(colors.end(), {1.0f, 1.0f, 1.0f});
        return true;
    }

    bool texcoord(const char *p, const char *end)
    {
        // The zeros serve a statement with a single value: `vt 0.5` is stored as (0.5, 0). A third
        // value must be a valid number but is dropped.
        float v[3] = {0, 0, 0};
        const int n = numbers(p, end, v, 3);
        if (n < 1)
            return fail(n < 0 ? "malformed number in texture coordinate" : "texture coordinate needs a value");
        if (read_.texcoords == chunk_.own.texcoords)
            return fail("more texture coordinates than counted");
        std::copy_n(v, 2, texcoords_ + std::size_t(read_.texcoords++) * 2);
        return true;
    }

    bool normal(const char *p, const char *end)
    {
        float v[3];
        const int n = numbers(p, end, v, 3);
        if (n != 3)
            return fail(n < 0 ? "malformed number in normal" : "normal needs 3 coordinates");
        if (read_.normals == chunk_.own.normals)
            return fail("more normals than counted");
        std::copy_n(v, 3, normals_ + std::size_t(read_.normals++) * 3);
        return true;
    }

    // One index of a corner: 1-based, or negative counting back from the last one defined.
    bool index(const char *&p, const char *end, std::uint32_t seen, std::uint32_t total, const char *what,
               std::int32_t &out)
    {
        const bool negative = p != end && *p == '-';
        const char *digits = negative ? p + 1 : p;
        std::int64_t value = 0;
        const char *q = digits;
        // Stopping after 11 digits keeps `value` far below the 64-bit limit; a twelfth digit is
        // reported as out of range.
        while (q != end && *q >= '0' && *q <= '9' && q - digits < 11)
            value = value * 10 + (*q++ - '0');
        if (q == digits)
            return fail(std::string("malformed ") + what + " index");
        if (q != end && *q >= '0' && *q <= '9')
            return fail(std::string(what) + " index out of range");
        p = q;
        // With 10 elements seen, `-1` gives 9, the latest one, while `1` gives 0. A positive index
        // is checked against the whole file's total, so it may refer to an element defined further
        // down or in a later chunk.
        std::int64_t resolved = negative ? std::int64_t(seen) - value : value - 1;
        // Zero needs its own check: `-0` resolves to `seen`, which would pass the range check when
        // more elements follow.
        if (value == 0)
            return fail(std::string(what) + " index 0 is not valid");
        if (resolved < 0 || resolved >= std::int64_t(total))
            return fail(std::string(what) + " index " + (negative ? "-" : "") + std::to_string(value)
                        + " out of range");
        out = std::int32_t(resolved);
        return true;
    }

    bool corner(const char *&p, const char *end, ObjCorner &out)
    {
        const ObjCounts &b = chunk_.before;
        // Negative indices count back from this line across the whole file, so the elements of
        // earlier chunks are included.
        const std::uint32_t positions = b.positions + read_.positions;
        out = {-1, -1, -1};
        if (!index(p, end, positions, total_.positions, "position", out.position))
            return false;
        if (p != end && *p == '/') {
            ++p;
            // Tells the forms apart: in `5//7` the second slash follows at once and the texture
            // coordinate stays -1, while `5/2/7` sets all three. A single trailing slash, as in
            // `5/`, is accepted, but `5//` fails for want of a normal index.
            if (p != end && *p != '/' && !text::isSpace(*p)) {
                const std::uint32_t texcoords = b.texcoords + read_.texcoords;
                if (!index(p, end, texcoords, total_.texcoords, "texture coordinate", out.texcoord))
                    return false;
            }
            if (p != end && *p == '/') {
                ++p;
                const std::uint32_t normals = b.normals + read_.normals;
                if (!index(p, end, normals, total_.normals, "normal", out.normal))
                    return false;
            }
        }
        if (p != end && !text::isSpace(*p))
            return fail("malformed face corner");
        return true;
    }

    bool face(const char *p, const char *end)
    {
        ObjChunk &c = chunk_;
        if (c.faces_ == c.own.faces)
            return fail("more faces than counted");
        const std::uint32_t start = corners_;
        while (!text::atEnd(p, end)) {
            if (corners_ == c.own.corners)
                return fail("more face corners than counted");
            if (!corner(p, end, c.corners[corners_]))
                return false;
            ++corners_;
        }
        if (corners_ - start < 3)
            return fail("face needs at least 3 vertices");
        // The start is relative to the chunk's own corners, and it is stored only once the face
        // has proved complete.
        c.faceStarts[c.faces_++] = start;
        return true;
    }

    bool state(ObjStatement::Kind kind, const char *p, const char *end)
    {
        // The statement applies from the next face on: after two parsed faces it records 2. The
        // value is copied because `bytes_` may lie in a buffer that is reused for another chunk.
        chunk_.statements.push_back({kind, chunk_.faces_, line_, std::string(text::rest(p, end))});
        return true;
    }

    ObjChunk &chunk_;
    std::string_view bytes_;
    std::uint32_t corners_ = 0; // of the chunk's faces so far
    const ObjCounts &total_;
    float *positions_; // the chunk's part of the file's arrays
    float *texcoords_;
    float *normals_;
    ObjCounts read_; // attributes read so far
    std::size_t line_ = 0;
};

void ObjChunk::parse(std::string_view bytes, const ObjCounts &total, const ObjAttributes &out)
{
    ObjChunkParser(*this, bytes, total, out).run();
}

} // namespace asset
