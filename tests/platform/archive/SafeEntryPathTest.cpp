/*
 * Checks how archive entry names become relative paths, and which names are refused with nullopt.
 */
#include "platform/archive/SafeEntryPath.h"

#include <gtest/gtest.h>

using archive::safeEntryPath;

TEST(SafeEntryPath, NormalisesRelativeNames)
{
    // Only a whole component ".." is a parent step, so "model..v2.obj" and "..." stay. Backslashes
    // count as separators.
    const std::pair<QString, QString> cases[] = {
        {"a.obj", "a.obj"},
        {"textures/wood.jpg", "textures/wood.jpg"},
        {"textures/", "textures"},
        {"./a//b/./c", "a/b/c"},
        {"win\\textures\\wood.jpg", "win/textures/wood.jpg"},
        {"model..v2.obj", "model..v2.obj"},
        {"...", "..."},
    };
    for (const auto &[name, path] : cases)
        EXPECT_EQ(safeEntryPath(name), path) << name.toStdString();
}

TEST(SafeEntryPath, RefusesNamesThatLeaveTheFolder)
{
    // "a/.." is refused too, although it never climbs above the folder: no name remains.
    const QString cases[] = {
        "",     "/",         ".",    "./",    "/etc/passwd",  "\\windows\\system.ini",       "C:/x", "c:x", "..",
        "../x", "a/../../x", "a/..", "..\\x", "a\\..\\..\\x", QString("a") + QChar(0) + "b",
    };
    for (const QString &name : cases)
        EXPECT_EQ(safeEntryPath(name), std::nullopt) << name.toStdString();
}
