/*
 * Covers showcases, their tour stops and the vectors that place the camera. JSON builders supply a
 * minimal and a full showcase, which the tests decode, re-encode, alter by one key or embed in
 * larger records. Much of the work is telling apart states that look alike: unset and false, unset
 * and empty, a key written as null and a key left out. A tour stop can also hold a local image
 * that counts in equality but is not encoded, so a reloaded stop can differ from the one that was
 * saved.
 */
#include "records/PelmoxVector3.h"
#include "records/PelmoxVector4.h"
#include "records/Showcase.h"
#include "records/ShowcaseMicro.h"
#include "records/TourItem.h"

#include "tests/records/RecordTesting.h"

#include "foundation/coding/JsonCoding.h"

#include <gtest/gtest.h>

#include <memory>

namespace {


// Contains the required keys and no optional ones; the decoding table removes or overrides one key
// at a time from this base.
std::string minimalMicroJson()
{
    return std::string(R"({"title":"Aspen Loft","imageURLs":[],"business":)") + businessMicroJson
           + R"(,"length":18.4,"depth":11.2,"height":6.1,"published":true,"modelURL":"https://c/m.pelmoxmodel"})";
}

// Sets the optional fields too, in the encoder's key order. Number forms matter as well: sqft is a
// floating value and prints as 1840.0, beds is an integer and prints as 2.
std::string fullMicroJson()
{
    return std::string(
               R"({"id":"0F9E8D7C-6B5A-4938-A271-605F4E3D2C1B","title":"Aspen Loft","description":"Loft",)"
               R"("websiteURL":"https://h/aspen","coordinates":"40.7651,-111.8997","imageURLs":["https://c/1.jpg"],)"
               R"("business":)")
           + businessMicroJson
           + R"(,"sqft":1840.0,"beds":2,"baths":1.5,"floors":2.0,"garages":1,"length":18.4,"depth":11.2,"height":6.1,)"
             R"("tags":["loft"],"published":true,"modelURL":"https://c/m.pelmoxmodel","pdfURL":"https://c/p.pdf",)"
             R"("featuredImageURL":"https://c/f.jpg","createdDate":"2024-02-11T17:42:05Z","editedDate":"2024-03-02T09:15:40Z"})";
}

constexpr const char *minimalStopJson =
    R"({"id":null,"showcase":null,"camPosition":{"x":0.0,"y":1.6,"z":5.2},)"
    R"("camOrientation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},"camPov":60.0,"title":"Entry","imageURL":null,)"
    R"("exposureOffset":null})";

// Adds nothing to the base; it merely gives the equality test a concrete image object to point to.
class Snapshot : public TourItem::LocalImage {};

} // namespace

TEST(ShowcaseMicro, RoundTripsAreByteExact)
{
    EXPECT_EQ(reencoded<Showcase::Micro>(minimalMicroJson()), minimalMicroJson());
    EXPECT_EQ(encodedKeys(decoded<Showcase::Micro>(minimalMicroJson())),
              (Keys{"title", "imageURLs", "business", "length", "depth", "height", "published", "modelURL"}));
    EXPECT_EQ(reencoded<Showcase::Micro>(fullMicroJson()), fullMicroJson());
}

TEST(ShowcaseMicro, DecodingTable)
{
    // Replaces the key, or adds it when the minimal JSON lacks it, as with sqft. Each call parses
    // afresh, so changes don't pile up.
    auto with = [](const char *key, Json value) {
        auto j = Json::parse(minimalMicroJson());
        j[key] = std::move(value);
        return j.dump();
    };
    auto without = [](const char *key) {
        auto j = Json::parse(minimalMicroJson());
        j.erase(key);
        return j.dump();
    };
    EXPECT_FALSE(decoded<Showcase::Micro>(with("sqft", nullptr)).sqft);
    // The null is not carried through: it decodes to unset, and encoding then drops the key.
    EXPECT_FALSE(json_coding::encode(decoded<Showcase::Micro>(with("sqft", nullptr))).contains("sqft"));
    // Baths and floors may be fractional, while the list of bad inputs below shows that beds and
    // garages may not.
    EXPECT_EQ(decoded<Showcase::Micro>(with("baths", 2.5)).baths, 2.5);
    EXPECT_EQ(decoded<Showcase::Micro>(with("floors", 2.5)).floors, 2.5);
    // Values are not coerced: 1 is no boolean, a number is no image URL, and null doesn't satisfy
    // the required length.
    for (const auto &bad :
         {without("imageURLs"), without("modelURL"), with("beds", 2.5), with("garages", 1.5), with("length", nullptr),
          with("published", 1), with("imageURLs", Json::array({1})), with("business", Json::object())}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(decodingFailure<Showcase::Micro>(bad).empty());
    }
}

TEST(ShowcaseMicro, EqualityAndReportView)
{
    const auto micro = decoded<Showcase::Micro>(fullMicroJson());
    auto otherWebsite = micro;
    otherWebsite.business.websiteURL = "https://elsewhere";
    // Equality reaches into every field tested of the embedded business, here its website, even
    // though the business ID is unchanged.
    EXPECT_FALSE(micro == otherWebsite);

    auto a = decoded<Showcase::Micro>(minimalMicroJson());
    auto b = a;
    expectHashesAlike(a, b);
    b.tags = std::vector<std::string>{};
    // A present but empty tag list is not the same as no tag list.
    EXPECT_FALSE(a == b);

    const auto metadata = a.metadata();
    EXPECT_EQ(a.schema().rawValue, "showcases");
    EXPECT_EQ(metadata.title, "Aspen Loft");
    EXPECT_FALSE(metadata.imageURLString);
    EXPECT_EQ(metadata.creatorName, "Halden & Roe");
    EXPECT_FALSE(metadata.date);
    // The full showcase has both 1.jpg in imageURLs and f.jpg as featured image; the report view
    // takes the featured one, and gives no picture when that is unset.
    EXPECT_EQ(micro.metadata().imageURLString, "https://c/f.jpg");
}

TEST(ShowcaseGlobal, SavedFlagAndIdentity)
{
    const auto text = std::string(R"({"tour":[],"micro":)") + minimalMicroJson() + R"(,"business":)" + businessMicroJson
                      + "}";
    const auto unsaid = decoded<Showcase::Global>(text);
    auto notSaved = unsaid;
    notSaved.isSaved = false;
    // Not knowing whether a showcase is saved differs from knowing that it isn't, so the flag has
    // three states.
    EXPECT_FALSE(unsaid == notSaved);
    // Unequal values may hash alike in general; for this fixed pair, the check shows that the flag
    // takes part in the hash.
    EXPECT_NE(std::hash<Showcase::Global>()(unsaid), std::hash<Showcase::Global>()(notSaved));
    EXPECT_FALSE(unsaid.id());
    EXPECT_EQ(reencoded<Showcase::Global>(text), text);

    // Reading the business ID requires it to be set, which holds because the embedded business
    // JSON carries one.
    const Showcase::CreateData create{unsaid.micro, *unsaid.business.id, {}};
    EXPECT_EQ(encodedKeys(create), (Keys{"micro", "businessID", "tour"}));
    EXPECT_FALSE(create.id());
}

TEST(TourItem, NullsAndOmissions)
{
    EXPECT_EQ(reencoded<TourItem>(minimalStopJson), minimalStopJson);
    // Leaves out the keys that the minimal stop gives as null, uses whole numbers and adds an
    // unknown key; all of this must decode.
    const auto stop = decoded<TourItem>(
        R"({"camPosition":{"x":0,"y":1,"z":2},"camOrientation":{"x":0,"y":0,"z":0,"w":1},)"
        R"("camPov":60,"title":"Entry","unknown":true})");
    EXPECT_FALSE(stop.id);
    EXPECT_FALSE(stop.showcase);
    EXPECT_FALSE(stop.imageURL);
    EXPECT_FALSE(stop.localImage);
    // Four unset fields, id, showcase, imageURL and exposureOffset, are still written as null,
    // while others such as description and aperture are left out. A uniform rule for unset fields
    // would break one group or the other.
    EXPECT_EQ(encodedKeys(stop), (Keys{"id", "showcase", "camPosition", "camOrientation", "camPov", "title", "imageURL",
                                       "exposureOffset"}));

    const std::string full =
        std::string(R"({"id":"A1B2C3D4-E5F6-4708-9A1B-2C3D4E5F6A70","showcase":)") + minimalMicroJson()
        + R"(,"camPosition":{"x":3.4,"y":1.55,"z":1.8},"camOrientation":{"x":0.0,"y":0.3826834,"z":0.0,"w":0.9238795},)"
          R"("camPov":55.0,"title":"Kitchen","description":"Island","imageURL":"https://c/2.jpg","exposureOffset":0.1,)"
          R"("enableDepthOfField":true,"aperture":2.8,"focusDistance":2.5,"duration":4.0,"sunAzimuth":135.0,)"
          R"("sunAltitude":42.5,"sunIntensity":1.2,"lightingEnvironmentIntensity":1.0,"shadowRadius":2.0,)"
          R"("shadowOpacity":0.6,"skyboxBackgroundImageURL":"https://c/bg.jpg","skyboxLightingEnvironmentImageURL":"https://c/l.hdr"})";
    EXPECT_EQ(reencoded<TourItem>(full), full); // 32-bit values print as sent: 0.1, 2.8, 1.2
    // Counts top-level keys, the nested showcase as one, so a field dropped from the encoder shows
    // up here.
    EXPECT_EQ(encodedKeys(decoded<TourItem>(full)).size(), 21u);
}

TEST(TourItem, DecodingFailures)
{
    // In order: camPov missing, title null, z missing from the position, w missing from the
    // orientation, a position given as an array, and text for the optional aperture. The last
    // shows that an optional field may be absent but not of the wrong type.
    for (
        const auto *bad : {
            R"({"camPosition":{"x":0,"y":1,"z":2},"camOrientation":{"x":0,"y":0,"z":0,"w":1},"title":"T"})",
            R"({"camPosition":{"x":0,"y":1,"z":2},"camOrientation":{"x":0,"y":0,"z":0,"w":1},"camPov":60,"title":null})",
            R"({"camPosition":{"x":0,"y":1},"camOrientation":{"x":0,"y":0,"z":0,"w":1},"camPov":60,"title":"T"})",
            R"({"camPosition":{"x":0,"y":1,"z":2},"camOrientation":{"x":0,"y":0,"z":0},"camPov":60,"title":"T"})",
            R"({"camPosition":[0,1,2],"camOrientation":{"x":0,"y":0,"z":0,"w":1},"camPov":60,"title":"T"})",
            R"({"camPosition":{"x":0,"y":1,"z":2},"camOrientation":{"x":0,"y":0,"z":0,"w":1},"camPov":60,"title":"T","aperture":"f2"})",
        })
        EXPECT_FALSE(decodingFailure<TourItem>(bad).empty()) << bad;
    // Surplus components are ignored, so a four-part object still decodes as a three-part vector.
    EXPECT_EQ(decoded<PelmoxVector3>(R"({"x":1,"y":2,"z":3,"w":4})").z, 3.0);
}

TEST(TourItem, LocalImageTakesPartInEquality)
{
    const auto plain = decoded<TourItem>(minimalStopJson);
    auto withImage = plain;
    withImage.localImage = std::make_shared<Snapshot>();
    EXPECT_FALSE(plain == withImage);
    // The local image has to feed the hash as well as equality.
    EXPECT_NE(std::hash<TourItem>()(plain), std::hash<TourItem>()(withImage));

    const auto reloaded = decoded<TourItem>(json_coding::encodeString(withImage));
    // Encoding loses the image, so the reloaded stop equals the original only after the image is
    // cleared there too.
    EXPECT_FALSE(reloaded == withImage);
    withImage.localImage.reset();
    expectHashesAlike(reloaded, withImage);

    auto shared = plain;
    shared.localImage = std::make_shared<Snapshot>();
    auto copy = shared;
    // Copying a stop that has an image keeps it equal to its source, with the same hash.
    expectHashesAlike(shared, copy);
}

TEST(TourItem, ABadStopFailsTheShowcase)
{
    auto showcase = Json::parse(std::string(R"({"tour":[)") + minimalStopJson + "," + minimalStopJson + R"(],"micro":)"
                                + minimalMicroJson() + R"(,"business":)" + businessMicroJson + "}");
    // Decoding the intact showcase first ties the later failure to the removed camPov and not to
    // some other flaw in the assembled JSON.
    EXPECT_EQ(decoded<Showcase::Global>(showcase.dump()).tour.size(), 2u);
    showcase["tour"][1].erase("camPov");
    EXPECT_FALSE(decodingFailure<Showcase::Global>(showcase.dump()).empty());
}

TEST(PelmoxVector, ZeroesAndNegativeZeroes)
{
    const PelmoxVector3 zero;
    const PelmoxVector3 made{0, 0, 0};
    const PelmoxVector3 negative{-0.0, -0.0, -0.0};
    expectHashesAlike(zero, made);
    // Zero and negative zero compare equal but have different bit patterns, so a hash over the raw
    // bits would give equal vectors different hashes.
    expectHashesAlike(zero, negative);
    expectHashesAlike(PelmoxVector4{}, PelmoxVector4{-0.0, 0, -0.0, 0});
    // A default four-part vector has w at 0, so it is not the identity rotation, which has w at 1.
    EXPECT_FALSE(PelmoxVector4{} == (PelmoxVector4{0, 0, 0, 1}));
    // Whole numbers gain a .0, so -3 prints as -3.0, while 0.1 keeps its short form.
    EXPECT_EQ(json_coding::encodeString(PelmoxVector4{1, 2.5, -3, 0.1}), R"({"x":1.0,"y":2.5,"z":-3.0,"w":0.1})");
}
