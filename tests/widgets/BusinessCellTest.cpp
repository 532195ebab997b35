/*
 * Builds cells from small business records and reads back what they display. The first test feeds
 * logo addresses that yield no picture and expects the placeholder to stay; the second varies the
 * legal name and checks the text and the logo's settings. Both get their records from one helper,
 * which fixes the display name.
 */
#include "platform/image/RemoteImage.h"
#include "records/BusinessMicro.h"
#include "widgets/BusinessCellView.h"

#include <gtest/gtest.h>

namespace {

Business::Micro business(std::optional<std::string> logo, std::optional<std::string> legalName)
{
    Business::Micro micro;
    micro.displayName = "Harbor Lofts";
    micro.profilePicURL = std::move(logo);
    micro.legalName = std::move(legalName);
    return micro;
}

} // namespace

TEST(BusinessCellView, LogosThatCannotLoadKeepTheBuildingSymbol)
{
    for (const std::optional<std::string> &logo :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("file:///etc/passwd"), std::optional<std::string>("ftp://example.com/logo.png"),
          std::optional<std::string>("not a url")}) {
        // Each pass gets a new cell, so no picture or placeholder state carries over from the
        // previous address.
        BusinessCellView cell(business(logo, std::nullopt));
        cell.show();
        EXPECT_FALSE(cell.logo().hasImage()) << logo.value_or("absent");
        ASSERT_TRUE(cell.logo().placeholder());
        // isVisibleTo looks at hidden flags only up to the logo, so the result doesn't depend on
        // the window being exposed.
        EXPECT_TRUE(cell.logo().placeholder()->isVisibleTo(&cell.logo()));
        EXPECT_EQ(cell.logo().size(), QSize(24, 24));
    }
}

TEST(BusinessCellView, LegalNameOnlyWhenPresent)
{
    struct Case {
        std::optional<std::string> legalName;
        QString shown;
    };
    // An absent legal name must read back as empty text, not as a leftover or substitute name.
    for (const Case &c : {Case{std::nullopt, ""}, Case{"Harbor Lofts LLC", "Harbor Lofts LLC"}}) {
        BusinessCellView cell(business("https://example.com/logo.png", c.legalName));
        EXPECT_EQ(cell.displayNameText(), "Harbor Lofts");
        EXPECT_EQ(cell.legalNameText(), c.shown);
        EXPECT_EQ(cell.logo().contentMode(), imaging::RemoteImage::ContentMode::fill);
        EXPECT_TRUE(cell.logo().isPurgeable());
    }
}
