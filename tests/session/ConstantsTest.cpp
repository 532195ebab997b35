#include "session/Constants.h"
#include "session/CoordinateString.h"

#include "records/Curation.h"

#include "tests/records/RecordTesting.h"

#include "foundation/coding/JsonCoding.h"
#include "platform/image/ImageCache.h"
#include "records/FurnitureData.h"
#include "records/MaterialData.h"
#include "resources/samples/GeneratedResources.h"
#include "platform/archive/ZipExtractor.h"
#include "platform/scene/Geometry.h"
#include "scene/modules/ModelReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <numbers>

namespace {

std::string resource(const char *name)
{
    QFile file(QStringLiteral(":/samples/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

} // namespace

TEST(SampleResources, ShowcaseResponseDecodesAndReencodesLosslessly)
{
    const auto showcase = decoded<Showcase::Global>(resource("ShowcaseResponse.json"));
    EXPECT_EQ(showcase.micro.title, "Aspen Loft");
    EXPECT_EQ(showcase.tour.size(), 3u);
    EXPECT_TRUE(showcase.business == showcase.micro.business);
    EXPECT_EQ(Json::parse(json_coding::encodeString(showcase)), Json::parse(resource("ShowcaseResponse.json")));
}

TEST(SampleResources, CurationResponseDecodesConsistently)
{
    const auto feed = decoded<Curation::Global>(resource("CurationResponse.json"));
    ASSERT_TRUE(feed.announcements && feed.dailyShowcase && feed.news && feed.showcases && feed.businesses);
    EXPECT_EQ(feed.announcements->size(), 2u);
    EXPECT_EQ(feed.news->size(), 2u);
    EXPECT_EQ(feed.showcases->size(), 3u);
    EXPECT_TRUE(*feed.dailyShowcase == decoded<Showcase::Global>(resource("ShowcaseResponse.json")));
    EXPECT_TRUE(feed.showcases->front() == *feed.dailyShowcase);
    for (const auto &showcase : *feed.showcases) {
        const auto owner = std::find(feed.businesses->begin(), feed.businesses->end(), showcase.business);
        EXPECT_NE(owner, feed.businesses->end()) << showcase.micro.title;
    }
    EXPECT_EQ(Json::parse(json_coding::encodeString(feed)), Json::parse(resource("CurationResponse.json")));
}

// Tour stops keep their sun in radians, as the sun does; degrees would put it thousands of degrees round.
TEST(SampleResources, TourStopsKeepTheSunInRadians)
{
    std::vector<Showcase::Global> showcases{decoded<Showcase::Global>(resource("ShowcaseResponse.json"))};
    const auto feed = decoded<Curation::Global>(resource("CurationResponse.json"));
    showcases.insert(showcases.end(), feed.showcases->begin(), feed.showcases->end());
    showcases.push_back(*feed.dailyShowcase);
    int suns = 0;
    for (const Showcase::Global &showcase : showcases)
        for (const TourItem &stop : showcase.tour) {
            if (stop.sunAzimuth) {
                ++suns;
                EXPECT_GE(*stop.sunAzimuth, 0) << stop.title;
                EXPECT_LE(*stop.sunAzimuth, 2 * std::numbers::pi) << stop.title;
            }
            if (stop.sunAltitude) {
                EXPECT_GE(*stop.sunAltitude, 0) << stop.title;
                EXPECT_LE(*stop.sunAltitude, std::numbers::pi / 2) << stop.title;
            }
        }
    EXPECT_GT(suns, 0);
}

// Preview mode asks no server: every picture, sky, document and furniture package the sample records name is
// generated under the name the image cache gives its address.
TEST(SampleResources, EveryFileTheRecordsNameIsGenerated)
{
    const QStringList pictures = {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("hdr"),
                                  QStringLiteral("pdf")};
    std::vector<QUrl> named;
    const std::function<void(const Json &)> collect = [&](const Json &value) {
        if (value.is_structured()) {
            for (const Json &element : value)
                collect(element);
        } else if (value.is_string()) {
            const QUrl url(QString::fromStdString(value.get<std::string>()));
            if (url.scheme() == u"https" && pictures.contains(QFileInfo(url.path()).suffix()))
                named.push_back(url);
        }
    };
    for (const char *records : {"ShowcaseResponse.json", "CurationResponse.json", "SkyboxResponse.json",
                                "MaterialResponse.json", "FurnitureResponse.json"})
        collect(Json::parse(resource(records)));
    for (const FurnitureGroup &group : decoded<std::vector<FurnitureGroup>>(resource("FurnitureResponse.json")))
        for (const FurnitureData::Micro &item : group.data)
            named.push_back(QUrl(QString::fromStdString(item.modelURL)));
    EXPECT_GT(named.size(), 40u);
    for (const QUrl &url : named)
        EXPECT_TRUE(
            QFileInfo(generatedResource(QStringLiteral("samples/pictures/") + imaging::ImageCache::fileName(url)))
                .isFile())
            << url.toString().toStdString();
    EXPECT_FALSE(decoded<std::vector<MaterialGroup>>(resource("MaterialResponse.json")).empty());
}

// Preview mode's furniture drops into the scene: each package unpacks into a model of the piece's size.
TEST(SampleResources, FurniturePackagesHoldTheirPiece)
{
    for (const FurnitureGroup &group : decoded<std::vector<FurnitureGroup>>(resource("FurnitureResponse.json")))
        for (const FurnitureData::Micro &item : group.data) {
            const QUrl model(QString::fromStdString(item.modelURL));
            const QString package = generatedResource(QStringLiteral("samples/pictures/")
                                                      + imaging::ImageCache::fileName(model));
            QTemporaryDir folder;
            ASSERT_FALSE(archive::ZipExtractor().extract(package, folder.filePath(QStringLiteral("piece"))))
                << item.title;
            const ModelReading piece = ModelReading::read(folder.filePath(QStringLiteral("piece/model.obj")));
            ASSERT_TRUE(piece.node) << item.title << ": " << piece.error.toStdString();
            const scene::BoundingBox box = piece.node->boundingBox();
            EXPECT_NEAR(box.max.y - box.min.y, item.height, 0.01) << item.title;
            EXPECT_NEAR(box.max.x - box.min.x, item.length, 0.05) << item.title;
        }
}

TEST(Constants, SampleBusinessesAreFreshEachCall)
{
    const auto personal = Constants::samplePersonalBusiness();
    EXPECT_EQ(personal.team.size(), 3u);
    ASSERT_TRUE(personal.showcases);
    EXPECT_EQ(personal.showcases->size(), 3u);
    EXPECT_EQ(personal.totalBytesUsed, 120040302);
    EXPECT_TRUE((*personal.showcases)[0] == (*personal.showcases)[2]);
    EXPECT_NE(personal.team[0].id(), personal.team[1].id());
    EXPECT_EQ(personal.team[0].global.role, TeamRole::owner);
    EXPECT_FALSE(personal.team[0].global.user.createdDate);

    const auto global = Constants::sampleGlobalBusiness();
    EXPECT_EQ(global.team.size(), 3u);
    EXPECT_NE(global.micro.id, personal.micro.id);
    EXPECT_EQ(std::count(global.micro.address->begin(), global.micro.address->end(), '\n'), 2);
    EXPECT_GT(global.micro.description->size(), 600u);
    EXPECT_EQ(parseCoordinateString(*global.micro.coordinates).latitude, 40.7637);
}
