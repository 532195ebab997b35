/*
 * Checks how a coordinate and a country code turn into a time zone name. The first test asks the
 * system's table for real places, the second a small table written to a temporary folder, which
 * makes the handling of malformed lines visible.
 */
#include "platform/map/TimeZoneLookup.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace geo;

TEST(TimeZoneLookup, PicksTheCountrysZoneNearestThePlace)
{
    struct Case {
        Coordinate coordinate;
        const char *country;
        std::optional<std::string> zone;
    };
    // Country codes match in either case. Without a country the zone comes from longitude in steps
    // of 15°, with the reversed sign of the Etc names: -30 is two hours behind, hence GMT+2, and
    // 172.6 / 15 rounds to 12, hence GMT-12. An unknown country gives no zone at all.
    const Case cases[] = {
        {{48.85, 2.35}, "FR", "Europe/Paris"},
        {{39.74, -104.99}, "US", "America/Denver"},
        {{40.76, -111.89}, "US", "America/Boise"}, // nearer Boise than Denver; both keep Mountain time
        {{34.05, -118.24}, "us", "America/Los_Angeles"},
        {{40.71, -74.0}, "US", "America/New_York"},
        {{-33.87, 151.21}, "AU", "Australia/Sydney"},
        {{-31.95, 115.86}, "AU", "Australia/Perth"},
        {{55.75, 37.62}, "RU", "Europe/Moscow"},
        {{64.15, -21.94}, "IS", "Atlantic/Reykjavik"},
        {{0, -30}, "", "Etc/GMT+2"},
        {{0, 172.6}, "", "Etc/GMT-12"},
        {{0, 3}, "", "Etc/GMT"},
        {{10, 10}, "ZZ", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TimeZoneLookup::system().zoneFor(c.coordinate, c.country), c.zone)
            << c.country << " " << c.coordinate.longitude;
}

TEST(TimeZoneLookup, ReadsBothLocationFormatsAndSkipsWhatItCannotUse)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("zone.tab"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# comment\n"
               "XX\t+404251-0740023\tAmerica/New_York\tseconds\n"
               "XX\t+3403-11815\tAmerica/Los_Angeles\tminutes\n"
               "XX\t+4000-09000\tMars/Olympus_Mons\tunknown to the system\n"
               "XX\tgarbage\tAmerica/Chicago\n"
               "short line\n");
    // Closed first so the buffered lines are on disk when the lookup reads them.
    file.close();
    const TimeZoneLookup lookup(path);
    EXPECT_EQ(lookup.zoneFor({40, -75}, "XX"), "America/New_York");
    // The Mars line at 90° W would be nearest. Once it is dropped, New York is about 15° away and
    // Los Angeles about 29°.
    EXPECT_EQ(lookup.zoneFor({40, -89}, "xx"), "America/New_York"); // the unusable lines are gone
    EXPECT_EQ(lookup.zoneFor({36, -117}, "XX"), "America/Los_Angeles");
    EXPECT_EQ(TimeZoneLookup(folder.filePath(QStringLiteral("missing"))).zoneFor({40, -75}, "XX"), std::nullopt);
}
