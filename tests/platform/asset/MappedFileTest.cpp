/*
 * Checks that pieces copied out of a mapped file match the file, with one buffer reused for pieces
 * of very different sizes.
 */
#include "platform/asset/MappedFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>

using asset::MappedFile;
using asset::PieceBuffer;

TEST(MappedFile, CopiesArePiecesOfTheFileWhicheverBufferTheyReuse)
{
    std::string content(5 << 20, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = char('a' + (i * 7919) % 26);
    QTemporaryDir dir;
    const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "bytes.txt";
    std::ofstream(path, std::ios::binary) << content;
    const MappedFile mapped(path);
    ASSERT_EQ(mapped.text(), content);

    // One buffer for every piece: pieces start anywhere, grow past its room and shrink again.
    struct Piece {
        std::size_t offset, size;
    };
    const Piece pieces[] = {
        {0, 10},      {3, 3 << 20},       {1 << 20, 100}, {(5 << 20) - 7, 7}, {12345, (4 << 20) + 1},
        {0, 5 << 20}, {(2 << 20) - 1, 2},
    };
    PieceBuffer buffer;
    for (const Piece &p : pieces) {
        const std::string_view piece = mapped.text().substr(p.offset, p.size);
        const std::string_view copy = mapped.copy(piece, buffer);
        // The copy must lie outside the mapping, even when the piece is the whole file.
        EXPECT_NE(copy.data(), piece.data()) << "at " << p.offset << ", " << p.size << " bytes";
        EXPECT_TRUE(copy == piece) << "at " << p.offset << ", " << p.size << " bytes";
    }
}
