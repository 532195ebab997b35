/*
 * Checks the furniture, material and skybox catalogue records, first against shared concepts at
 * compile time and then through their JSON. A valid item literal is parsed, one field is changed
 * or removed, and the result is decoded again, so the outcome can be put down to that field.
 * Category names are the stable JSON form, and display titles are never accepted in their place.
 * Records compare field by field, with absent distinct from zero or empty.
 */
#include "records/AssetCatalogue.h"
#include "records/AssetType.h"
#include "records/FurnitureData.h"
#include "records/MaterialData.h"
#include "records/SkyboxData.h"

#include "tests/records/RecordTesting.h"

#include "foundation/coding/JsonCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Evaluated by the compiler: if a category, item or group type stops meeting its concept, this
// file no longer builds and no test has to run.
static_assert(AssetCategory<FurnitureCategory> && AssetCategory<MaterialCategory> && AssetCategory<SkyboxCategory>);
static_assert(AssetData<FurnitureData::Micro> && AssetData<MaterialData::Micro> && AssetData<SkyboxData::Micro>);
static_assert(AssetGroup<FurnitureGroup> && AssetGroup<MaterialGroup> && AssetGroup<SkyboxGroup>);

namespace {

// Keys stand in the order the encoder writes them, because the item is compared with its own
// re-encoding as text. The decimals must therefore come back as written, such as 0.55.
constexpr const char *chairJson =
    R"({"assetType":"furniture","title":"Oak Chair","category":"chairs","imageURL":"https://c/chair.jpg",)"
    R"("modelURL":"https://c/chair.pelmoxmodel","length":0.5,"height":0.9,"depth":0.55,"totalBytes":2048000,)"
    R"("published":true,"approved":true,"anchorPosition":"floor"})";
constexpr const char *materialJson =
    R"({"assetType":"material","title":"Limewash","category":"plaster","imageURL":"https://c/lime.jpg",)"
    R"("approved":true,"published":true})";
constexpr const char *skyJson =
    R"({"assetType":"skybox","backgroundImageURL":"https://c/bg.jpg","lightingEnvironmentImageURL":"https://c/l.hdr",)"
    R"("imageURL":"https://c/t.jpg","lightingEnvironmentIntensity":1.2,"sunIntensity":0.8,"title":"Clear Noon",)"
    R"("category":"sunny","approved":true,"published":true})";

// Walks the enum's case list and the expected pairs in step, so a reordered, missing or extra case
// fails just as a wrong name or title does.
template <class E>
void expectCases(const std::vector<std::pair<const char *, const char *>> &expected)
{
    const auto &all = CaseList<E>::all;
    // Equal sizes are needed before the loop, which indexes both lists with the same i. A failure
    // leaves only this helper, and the calling test continues with its next list.
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_STREQ(json_coding::caseName(all[i]), expected[i].first);
        EXPECT_EQ(title(all[i]), expected[i].second);
        // A display title must not be readable as a case name: "Chairs" has to be unknown although
        // "chairs" exists. The second condition would excuse a title identical to its case name,
        // which does not occur in the lists below.
        EXPECT_FALSE(json_coding::caseNamed<E>(expected[i].second)
                     && std::string(expected[i].first) != expected[i].second);
    }
}

} // namespace

TEST(Catalogue, CategoryCaseLists)
{
    // Each pair holds the JSON name and the title shown to people. The two can differ entirely, as
    // with couches, so neither can be derived from the other.
    expectCases<FurnitureCategory>({{"landscaping", "Landscaping"},
                                    {"chairs", "Chairs"},
                                    {"tablesDesks", "Tables and Desks"},
                                    {"beds", "Beds"},
                                    {"couches", "Sofas, Couches, and Armchairs"},
                                    {"wardrobes", "Wardrobes, Armoires, and Dressers"},
                                    {"lighting", "Light Fixtures"},
                                    {"indoorPlants", "Indoor Plants"},
                                    {"textiles", "Rugs, Curtains, and Textiles"},
                                    {"patio", "Patio"},
                                    {"media", "TV's and Media"}});
    expectCases<MaterialCategory>({{"paint", "Paint"},
                                   {"wood", "Wood"},
                                   {"textile", "Textiles"},
                                   {"tile", "Tile"},
                                   {"stone", "Stone"},
                                   {"plaster", "Plaster"},
                                   {"metal", "Metals"},
                                   {"environment", "Environment"},
                                   {"countertop", "Countertop"},
                                   {"other", "Other"}});
    expectCases<SkyboxCategory>({{"sunny", "Sunny"},
                                 {"sunrise", "Sunrise"},
                                 {"sunset", "Sunset"},
                                 {"cloudy", "Cloudy"},
                                 {"night", "Night"},
                                 {"other", "Other"}});
    EXPECT_EQ(ServerEnumName<FurnitureCategory>::value, "furniture_category_enum");
    EXPECT_EQ(ServerEnumName<MaterialCategory>::value, "material_category_enum");
    EXPECT_EQ(ServerEnumName<SkyboxCategory>::value, "skybox_category_enum");
}

TEST(Catalogue, EnumerationTextsMatchExactly)
{
    // The flag says whether the group decodes. An empty data list is fine, but a missing one is an
    // error, and so is a title or a capitalised name as the category.
    const std::pair<std::string, bool> cases[] = {
        {R"({"category":"couches","data":[]})", true},
        {R"({"category":"Sofas, Couches, and Armchairs","data":[]})", false},
        {R"({"category":"Couches","data":[]})", false},
        {R"({"category":"couches"})", false},
        {std::string(R"({"category":"chairs","data":[)") + chairJson + "]}", true},
    };
    for (const auto &[json, decodes] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodingFailure<FurnitureGroup>(json).empty(), decodes);
    }
    for (const auto *kind : {"furniture", "material", "skybox"})
        EXPECT_STREQ(json_coding::caseName(decoded<AssetType>(std::string("\"") + kind + "\"")), kind);
    for (const auto *bad : {R"("Furniture")", R"("")"})
        EXPECT_FALSE(decodingFailure<AssetType>(bad).empty());
    for (const auto *anchor : {"wall", "ceiling", "Floor"}) {
        // Parsed afresh for each anchor, so no pass sees the previous change.
        auto j = Json::parse(chairJson);
        j["anchorPosition"] = anchor;
        // The expectation follows from the first letter: "wall" and "ceiling" start in lower case
        // and must decode, while "Floor" must fail.
        EXPECT_EQ(decodingFailure<FurnitureData::Micro>(j.dump()).empty(), std::islower(anchor[0]) != 0) << anchor;
    }
}

TEST(Catalogue, FurnitureItems)
{
    EXPECT_EQ(reencoded<FurnitureData::Micro>(chairJson), chairJson);
    const auto chair = decoded<FurnitureData::Micro>(chairJson);
    auto priced = chair;
    // A price of zero is a stated price and differs from having none. The empty picture list below
    // is likewise not the same as no list.
    priced.priceUSD = 0.0;
    EXPECT_FALSE(chair == priced);
    auto pictured = chair;
    pictured.imageURLs = std::vector<std::string>{};
    EXPECT_FALSE(chair == pictured);
    auto identified = chair;
    // The literal has no id, so giving the copy one is enough to make it unequal.
    identified.id = Uuid::random();
    EXPECT_FALSE(chair == identified);
    EXPECT_EQ(FurnitureData::Micro{}.assetType, AssetType::furniture);

    auto misfiled = Json::parse(chairJson);
    // The decoder keeps the asset type it reads, even one that contradicts the record. Only a
    // default-constructed item is sure to say furniture.
    misfiled["assetType"] = "skybox";
    misfiled["priceUSD"] = nullptr;
    misfiled["extra"] = "ignored";
    const auto kept = decoded<FurnitureData::Micro>(misfiled.dump());
    EXPECT_EQ(kept.assetType, AssetType::skybox);
    EXPECT_FALSE(kept.priceUSD);

    const FurnitureData::Global owned{.micro = chair};
    EXPECT_EQ(encodedKeys(owned), Keys{"micro"});
    auto missing = Json::parse(chairJson);
    // Only the item in the second group lacks totalBytes, but the whole list must fail: bad items
    // are not skipped.
    missing.erase("totalBytes");
    EXPECT_FALSE(decodingFailure<std::vector<FurnitureGroup>>(std::string(R"([{"category":"chairs","data":[)")
                                                              + chairJson + "]},{\"category\":\"beds\",\"data\":["
                                                              + missing.dump() + "]}]")
                     .empty());
}

TEST(Catalogue, MaterialItems)
{
    EXPECT_EQ(reencoded<MaterialData::Micro>(materialJson), materialJson);
    auto material = decoded<MaterialData::Micro>(materialJson);
    auto opaque = material;
    // Fully transparent is a setting of its own, distinct from an opacity that was never given.
    opaque.opacity = 0.0f;
    EXPECT_FALSE(material == opaque);
    auto negative = opaque;
    negative.opacity = -0.0f;
    // Positive and negative zero compare equal although their bits differ, so a hash taken from
    // the raw bits would break the rule that equal values hash alike.
    expectHashesAlike(opaque, negative);

    auto j = Json::parse(materialJson);
    // Null is read as no roughness, whereas text in its place, tried next, is an error.
    j["roughness"] = nullptr;
    EXPECT_FALSE(decoded<MaterialData::Micro>(j.dump()).roughness);
    j["roughness"] = "rough";
    EXPECT_FALSE(decodingFailure<MaterialData::Micro>(j.dump()).empty());

    material.roughness = 0.35f;
    // Stored as a float, 0.35 is really about 0.34999999404. The encoder must write the short form
    // that reads back to the same float, not the digits of the widened value.
    EXPECT_EQ(json_coding::encode(material)["roughness"].dump(), "0.35");
    material.metalness = std::numeric_limits<float>::quiet_NaN();
    // NaN is not equal to itself, so a record that holds one is not equal to itself either. JSON
    // has no way to write it, and the encoder throws instead of substituting null.
    EXPECT_FALSE(material == material);
    EXPECT_THROW(json_coding::encode(material), EncodingError);

    const MaterialData::Global owned{.user = User::Micro{.username = "ingrid"},
                                     .micro = decoded<MaterialData::Micro>(materialJson)};
    const auto text = json_coding::encodeString(owned);
    expectHashesAlike(owned, decoded<MaterialData::Global>(text));
    const MaterialGroup group{MaterialCategory::plaster, {decoded<MaterialData::Micro>(materialJson), opaque}};
    // The same two items in the opposite order: the sequence inside a group is part of its
    // equality.
    MaterialGroup reversed{MaterialCategory::plaster, {opaque, decoded<MaterialData::Micro>(materialJson)}};
    EXPECT_FALSE(group == reversed);
    expectHashesAlike(MaterialGroup{MaterialCategory::metal, {}},
                      decoded<MaterialGroup>(R"({"category":"metal","data":[]})"));
}

TEST(Catalogue, SkyItems)
{
    EXPECT_EQ(reencoded<SkyboxData::Micro>(skyJson), skyJson);
    // The asset type is not among the named fields, so the check below shows that it defaults to
    // skybox. The id is not set either and must not be written.
    const SkyboxData::Micro made{.backgroundImageURL = "b",
                                 .lightingEnvironmentImageURL = "l",
                                 .imageURL = "t",
                                 .lightingEnvironmentIntensity = 1.0f,
                                 .sunIntensity = 0.0f,
                                 .title = "Dusk",
                                 .category = SkyboxCategory::sunset,
                                 .approved = false,
                                 .published = false};
    EXPECT_EQ(made.assetType, AssetType::skybox);
    EXPECT_FALSE(json_coding::encode(made).contains("id"));
    auto negative = made;
    negative.sunIntensity = -0.0f;
    // The same rule as for opacity: the sign of a zero intensity must change neither equality nor
    // hash.
    expectHashesAlike(made, negative);
    auto brighter = made;
    brighter.sunIntensity = 0.5f;
    EXPECT_FALSE(made == brighter);
    // Infinity has no JSON form, so encoding throws just as it does for NaN.
    brighter.sunIntensity = std::numeric_limits<float>::infinity();
    EXPECT_THROW(json_coding::encode(brighter), EncodingError);

    const SkyboxData::Global unowned{.micro = made};
    // The nine characters compared are exactly {"micro": and show that no null business or user is
    // written ahead of it.
    EXPECT_EQ(json_coding::encode(unowned).dump().substr(0, 9), R"({"micro":)");
    EXPECT_EQ(encodedKeys(unowned), Keys{"micro"});
    const auto nulls = decoded<SkyboxData::Global>(R"({"business":null,"user":null,"micro":)"
                                                   + json_coding::encodeString(made) + "}");
    // Explicit nulls for the owner decode to the same record as leaving the keys out.
    expectHashesAlike(nulls, unowned);
    SkyboxData::Global a{.business = Business::Micro{.displayName = "H"}, .micro = made};
    // The difference sits one level down: an empty website against none in the business summary is
    // enough to make the two owned skies unequal.
    SkyboxData::Global b{.business = Business::Micro{.displayName = "H", .websiteURL = ""}, .micro = made};
    EXPECT_FALSE(a == b);
    EXPECT_EQ(encodedKeys(a), (Keys{"business", "micro"}));

    auto furnitureKind = Json::parse(skyJson);
    furnitureKind["assetType"] = "furniture";
    // As with furniture, a foreign asset type is kept as read and not rejected.
    EXPECT_EQ(decoded<SkyboxData::Micro>(furnitureKind.dump()).assetType, AssetType::furniture);
    auto wrongCategory = Json::parse(skyJson);
    // "Cloudy" is the title of the case named cloudy, so an item refuses it just as a group does.
    wrongCategory["category"] = "Cloudy";
    EXPECT_FALSE(decodingFailure<SkyboxData::Micro>(wrongCategory.dump()).empty());
}
