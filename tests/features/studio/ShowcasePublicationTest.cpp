/*
 * Publishes showcases from the studio editor against the local test service, then compares the
 * requests the service received with what the editor, the hub and the engine hold afterwards. Each
 * test prepares an editor, scripts the storage slots and the answer to the post, and then runs
 * publish(), which needs those replies in place. Uploaded pictures are recognised by digest: a
 * test encodes its own source image again and looks for the PUT whose body has the same SHA-256.
 * New showcases end in a POST to /showcases, edited ones in a PUT to /showcase/<id>.
 */
#include "tests/features/studio/StudioHarness.h"

#include "features/studio/StudioFolders.h"

#include "session/Compressor.h"
#include "session/EngineViewModes.h"

#include "platform/image/ImageEncoder.h"
#include "ui-kit/FoundationExtensions.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <map>

namespace {

using Request = TestService::ReceivedRequest;

// Gives the digest as lowercase hex text, the form that is compared with a received request's
// bodySha256.
std::string sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

// Digest of the JPEG an upload is expected to carry. The match is byte for byte, so the quality
// 0.8 and the side 1080 must equal what the publication uses; a change there without one here
// makes the address lookups answer "none". The photos are looked up squared, the tour snapshots in
// their own size.
std::string jpeg(const QImage &image, bool squared)
{
    return sha256(imaging::ImageEncoder::jpeg(squared ? kit::resizedToSquare(image, 1080) : image, 0.8));
}

// Keeps the source pictures beside the editor so that a test can encode them again after the
// upload. Every call of preparedStudio() replaces them.
class ShowcasePublicationTest : public StudioHarness {
protected:
    // The studio of the scenario, up to the moment Publish is confirmed: a model of three files in the scene
    // (units feet), two stops with their snapshots, one more photo, the facts, a floor plan and a pin.
    std::unique_ptr<ShowcaseEditor> preparedStudio()
    {
        auto editor = creating();
        // Returns once the copies have ended, so the later steps and publish() do not meet a
        // running import.
        pickModelFiles(*editor, writeModelFiles());
        editor->setModelUnits(ModelUnit::feet);
        // Three colours and three shapes give each picture its own digest. The stops are wide and
        // tall rather than square, so their squared and plain encodings differ too.
        stops = {picture(Qt::red, {80, 40}), picture(Qt::green, {40, 80})};
        photo = picture(Qt::blue, {50, 50});
        // Sets the bounds as well as the tour; without bounds publish() refuses with a notice, as
        // the test without a model shows.
        placeModel({stop("Kitchen", stops[0]), stop("Porch", stops[1])});
        // The stop snapshots are photos too, so the same source picture is uploaded for the tour
        // and again for the photo list.
        editor->addPhoto(stops[0]);
        editor->addPhoto(stops[1]);
        editor->addPhoto(photo);
        // Works on a copy and sets the whole record back, which keeps the fields not named here.
        Showcase::Global record = *editor->showcase();
        record.micro.title = "Lake House";
        record.micro.beds = 4;
        record.micro.baths = 2.5;
        record.micro.sqft = 2600;
        record.micro.floors = 2;
        record.micro.garages = 1;
        record.micro.coordinates = "10.0,-20.0";
        editor->setShowcase(record);
        editor->setPdfFileURL(TestService::fixturePath("floor-plan.pdf"));
        return editor;
    }

    // The requests of the publication, in the order the service received them.
    std::vector<Request> publicationRequests() const
    {
        // The tests index into this list by position, and a notification request landing between
        // two uploads would shift every later index.
        std::vector<Request> out;
        for (const auto &r : service.requests())
            if (r.path != "/v1/notify/update")
                out.push_back(r);
        return out;
    }

    std::map<std::string, Request> putsByPath() const
    {
        // A second PUT to the same path replaces the first, so each slot counts with its last
        // body. Keys sort as text, which is slot order for the one-digit slots used with it.
        std::map<std::string, Request> out;
        for (const auto &r : service.requests())
            if (r.method == "PUT" && r.path.starts_with("/storage/"))
                out[r.path] = r;
        return out;
    }

    std::vector<Request> showcasePosts() const { return service.requestsTo("/showcases"); }

    std::vector<QImage> stops;
    QImage photo;
    // Serves both as the id in the scripted replies and as part of the /showcase/<id> path, so the
    // two must stay the same value.
    const Uuid publishedID = Uuid::random();
};

TEST_F(ShowcasePublicationTest, CreatingUploadsInChainedBatchesAndOpensTheShowcase)
{
    auto editor = preparedStudio();
    // One slot for each upload: 4 + 1 + 3 = 8.
    scriptStorage(8);
    scriptPost("POST", "/showcases", publishedID);
    // Notes the number of rows at every change, with a missing list counted as 0, so the order of
    // showing and clearing can be checked and not just the end state.
    std::vector<std::size_t> rowsSeen;
    QObject::connect(network.get(), &Network::compressorsChanged,
                     [&] { rowsSeen.push_back(network->compressors() ? network->compressors()->size() : 0); });

    // publish() gives no value when the chain does not end in time, so comparing with true fails
    // on a timeout as well as on a refused publication.
    ASSERT_EQ(publish(*editor), true);
    // The opened showcase is fetched separately from the post; waiting for that request lets the
    // opening get under way before the page is checked.
    ASSERT_TRUE(waitFor([&] { return !service.requestsTo("/showcase/" + publishedID.string()).empty(); }));
    drainMainThread();
    EXPECT_TRUE(notices->messages.isEmpty()) << notices->messages.join(u'\n').toStdString();
    EXPECT_EQ(rowsSeen, (std::vector<std::size_t>{1, 0})) << "one compression row, cleared after the post";
    EXPECT_FALSE(editor->publishing());

    // Batches: 1 = model, two snapshots, floor plan; 2 = featured image; 3 = the three photos; then the post.
    const auto log = publicationRequests();
    // Each upload makes two requests, a POST for the slot and a PUT of the file. The batches
    // therefore fill log entries 0 to 7, 8 to 9 and 10 to 15, and the post is entry 16.
    const std::vector<std::size_t> batchSizes = {4, 1, 3};
    std::size_t at = 0;
    // Runs on across the batches. The service hands out its slots in order, so the n-th POST to
    // /media was granted /storage/n: batch 1 has slots 1 to 4, batch 2 slot 5, batch 3 slots 6 to
    // 8.
    int slotNumber = 0;
    const auto puts = putsByPath();
    std::vector<std::string> contentTypes;
    for (std::size_t batch = 0; batch < batchSizes.size(); ++batch) {
        SCOPED_TRACE("batch " + std::to_string(batch + 1));
        const std::size_t size = batchSizes[batch] * 2;
        ASSERT_LE(at + size, log.size());
        // Starts empty for every batch, so a PUT to a slot granted in an earlier batch fails the
        // check below.
        std::vector<std::string> seen;
        for (std::size_t i = at; i < at + size; ++i) {
            const Request &r = log[i];
            if (r.method == "POST") {
                EXPECT_EQ(r.path, "/media");
                EXPECT_EQ(r.header("authorization"), "Bearer " + token.toStdString());
                seen.push_back("/storage/" + std::to_string(++slotNumber));
                continue;
            }
            // Every PUT goes to a slot granted before it, in this batch.
            ASSERT_EQ(r.method, "PUT");
            EXPECT_NE(std::find(seen.begin(), seen.end(), r.path), seen.end()) << r.path;
            EXPECT_EQ(r.header("x-amz-acl"), "public-read");
            // The session token belongs to the /media request. The storage address carries its
            // signature in its own query, and the token must not travel there.
            EXPECT_FALSE(r.hasHeader("authorization"));
            if (batch == 0)
                contentTypes.push_back(r.header("content-type"));
            else
                EXPECT_EQ(r.header("content-type"), "image/jpeg");
        }
        at += size;
    }
    // The files of the first batch may arrive in any order, so their types are compared sorted.
    // The two JPEGs are the tour snapshots.
    std::sort(contentTypes.begin(), contentTypes.end());
    EXPECT_EQ(contentTypes,
              (std::vector<std::string>{"application/pdf", "application/zip", "image/jpeg", "image/jpeg"}));
    // The index is now 16, just past the last upload, and the next request has to be the post.
    ASSERT_LT(at, log.size());
    EXPECT_EQ(log[at].method, "POST");
    EXPECT_EQ(log[at].path, "/showcases");
    EXPECT_EQ(showcasePosts().size(), 1u);
    EXPECT_FALSE(service.requestsTo("/v1/auth/token").empty());

    // Which address is which: the body each storage PUT carried.
    auto addressOf = [&](const std::function<bool(const Request &)> &match) {
        for (const auto &[path, r] : puts)
            if (match(r))
                return "https://cdn.test/" + path.substr(std::string("/storage/").size());
        return std::string("none");
    };
    // The featured image and the first photo carry the same picture: each batch is searched on its own.
    auto carrying = [&](const std::string &digest, int firstSlot = 1) {
        // Slot 5 holds the squared first stop as featured image and one of slots 6 to 8 holds it
        // again as a photo. Starting at 6 passes over slot 5; starting at 1 is enough for the
        // unsquared snapshots, which travel in the first batch.
        return addressOf([digest, firstSlot](const Request &r) {
            return r.bodySha256 == digest && std::stoi(r.path.substr(std::string("/storage/").size())) >= firstSlot;
        });
    };
    const Json body = Json::parse(log[at].body);
    const Json &micro = body["micro"];
    EXPECT_EQ(micro["modelURL"],
              addressOf([](const Request &r) { return r.header("content-type") == "application/zip"; }));
    EXPECT_EQ(micro["pdfURL"],
              addressOf([](const Request &r) { return r.header("content-type") == "application/pdf"; }));
    EXPECT_EQ(micro["featuredImageURL"], "https://cdn.test/5") << "the second batch's only upload";
    EXPECT_EQ(micro["imageURLs"], Json::array({carrying(jpeg(stops[0], true), 6), carrying(jpeg(stops[1], true), 6),
                                               carrying(jpeg(photo, true), 6)}))
        << "photo order; the create road uploads 1080 squares";
    ASSERT_EQ(body["tour"].size(), 2u);
    // The snapshots are expected in their original 80 by 40 and 40 by 80 size, unlike the photos.
    EXPECT_EQ(body["tour"][0]["imageURL"], carrying(jpeg(stops[0], false)));
    EXPECT_EQ(body["tour"][1]["imageURL"], carrying(jpeg(stops[1], false)));
    // The extents of the box from placeModel(): x from -1 to 3 is 4, y from 0 to 2.5 is 2.5, z
    // from -2 to 4 is 6.
    EXPECT_DOUBLE_EQ(micro["length"].get<double>(), 4);
    EXPECT_DOUBLE_EQ(micro["height"].get<double>(), 2.5);
    EXPECT_DOUBLE_EQ(micro["depth"].get<double>(), 6);
    EXPECT_EQ(micro["coordinates"], "10.0,-20.0");
    EXPECT_EQ(micro["title"], "Lake House");
    EXPECT_EQ(body["businessID"], business.id->string());

    // The record and the hub take the addresses once posted; the published showcase opens.
    EXPECT_EQ(editor->showcase()->micro.featuredImageURL, std::optional<std::string>("https://cdn.test/5"));
    EXPECT_EQ(editor->showcase()->tour.at(1).imageURL, std::optional<std::string>(carrying(jpeg(stops[1], false))));
    ASSERT_NE(engine->navigationViewMode(), nullptr);
    EXPECT_TRUE(std::holds_alternative<engine::NavigationViewMode::ShowcaseView>(engine->navigationViewMode()->page()));

    // The package holds the model files, the tour and the units.
    const QString package = studio::workFolder() + QStringLiteral("/Lake%20House-")
                            + QString::fromStdString(editor->modelData().localID.string())
                            + QStringLiteral(".pelmoxmodel");
    // The package is still in the work folder after the post. Its file name has the title's space
    // as the literal characters %20, followed by the model's local id. The test needs the unzip
    // program on the path.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), package});
    ASSERT_TRUE(unzip.waitForFinished(10000));
    const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
    for (const char *entry :
         {"house.obj", "house.mtl", "textures/wall.png", "textures/floor.png", "tour.ptour", "units.pmeta"})
        EXPECT_TRUE(listing.contains(QString::fromLatin1(entry))) << entry << "\n" << listing.toStdString();
    QProcess tourFile;
    // With -p unzip writes just the entry's content to standard output, so it can be parsed as it
    // is. Two elements stand for the two stops.
    tourFile.start(QStringLiteral("unzip"), {QStringLiteral("-p"), package, QStringLiteral("tour.ptour")});
    ASSERT_TRUE(tourFile.waitForFinished(10000));
    EXPECT_EQ(Json::parse(tourFile.readAllStandardOutput().toStdString()).size(), 2u);
    QProcess units;
    units.start(QStringLiteral("unzip"), {QStringLiteral("-p"), package, QStringLiteral("units.pmeta")});
    ASSERT_TRUE(units.waitForFinished(10000));
    EXPECT_EQ(Json::parse(units.readAllStandardOutput().toStdString())["units"], "feet");
}

// Each failure is shown once, posts nothing, leaves the editor and the hub as they were and brings Publish back;
// publishing again then posts once.
TEST_F(ShowcasePublicationTest, AFailedPublicationLeavesNothingHalfDoneAndARetryPostsOnce)
{
    // One way to fail. breakIt runs on a prepared editor whose replies are already good, repair
    // makes the next attempt succeed, and notice is the complete text expected on screen.
    struct Case {
        const char *name;
        std::function<void(ShowcaseEditor &)> breakIt;
        std::function<void(ShowcaseEditor &)> repair;
        QString notice;
    };
    const QString failedItem = QStringLiteral("Networking Error / Failed to retrieve uploaded item.");
    // Where a repair scripts new slots it numbers them from 100, so the retry goes to /storage/100
    // to /storage/107 and does not meet an address the case has broken.
    const Case cases[] = {
        {"slot 500", [this](ShowcaseEditor &) { scriptStorage(8, 1, 3); },
         [this](ShowcaseEditor &) { scriptStorage(8, 100); }, failedItem},
        {"PUT 403",
         [this](ShowcaseEditor &) {
             // The slots come first because scriptStorage() also scripts a good answer for each
             // PUT; the refusal for slot 2 has to follow it.
             scriptStorage(8);
             service.on("PUT", "/storage/2", TestService::Reply::json("denied", 403));
         },
         [this](ShowcaseEditor &) { scriptStorage(8, 100); }, failedItem},
        {"PUT cut off",
         [this](ShowcaseEditor &) {
             scriptStorage(8);
             service.on("PUT", "/storage/1", TestService::Reply::dropped());
         },
         [this](ShowcaseEditor &) { scriptStorage(8, 100); }, failedItem},
        {"post 500",
         [this](ShowcaseEditor &) {
             // All eight uploads have to succeed for the chain to reach the post, which is what
             // fails here.
             scriptStorage(16);
             service.on("POST", "/showcases", TestService::Reply::json("{}", 500));
         },
         [this](ShowcaseEditor &) { scriptStorage(8, 100); },
         QStringLiteral("Networking Error / Could not post showcase.")},
        {"unwritable work folder",
         [this](ShowcaseEditor &) {
             // A plain file takes the folder's place, so the folder cannot be created until the
             // repair removes it. This repair and the next script no slots, so the retry draws on
             // those scripted here.
             scriptStorage(8);
             QDir(studio::workFolder()).removeRecursively();
             writeFile(studio::workFolder(), "not a folder");
         },
         [](ShowcaseEditor &) { QFile::remove(studio::workFolder()); },
         QStringLiteral("Networking Error / Could not create the studio work folder.")},
        {"floor plan gone since it was chosen",
         [this](ShowcaseEditor &editor) {
             // No file is ever written at this path, so it is missing by the time the publication
             // reads it. The notice gives the file name without its folder.
             scriptStorage(8);
             editor.setPdfFileURL(QDir(studio::workFolder()).filePath(QStringLiteral("moved-away.pdf")));
         },
         [](ShowcaseEditor &editor) { editor.setPdfFileURL(TestService::fixturePath("floor-plan.pdf")); },
         QStringLiteral("Networking Error / Could not read the PDF moved-away.pdf. Please choose it again.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clearLog();
        notices->messages.clear();
        auto editor = preparedStudio();
        // Copies taken before the attempt, to compare with the editor's record and the hub's tour
        // after it failed.
        const Showcase::Global before = *editor->showcase();
        const std::vector<TourItem> tourBefore = *spatial->tour();
        // Must precede breakIt, since the "post 500" case replaces this answer with its own.
        scriptPost("POST", "/showcases", publishedID);
        c.breakIt(*editor);

        EXPECT_EQ(publish(*editor), false);
        // The condition never holds, so this lets the full 200 ms pass with the event loop
        // running.
        waitFor([] { return false; }, 200); // nothing more may arrive
        EXPECT_EQ(notices->messages.join(u'\n').toStdString(), c.notice.toStdString()) << "one notification";
        // Among the notices just the one of the "post 500" case contains "post", and there the
        // refused request is in the log once. A new case whose text has that word would change the
        // expected count.
        EXPECT_EQ(c.notice.contains(QStringLiteral("post")) ? 1u : 0u, showcasePosts().size());
        EXPECT_EQ(*editor->showcase(), before);
        EXPECT_EQ(*spatial->tour(), tourBefore);
        EXPECT_FALSE(network->compressors()) << "Publish Showcase is back";
        EXPECT_FALSE(editor->publishing());
        EXPECT_FALSE(engine->loadIndefinite());

        c.repair(*editor);
        // Puts the good answer back after the "post 500" case; for the others it changes nothing.
        scriptPost("POST", "/showcases", publishedID);
        // Cleared after the failed attempt, so the count of one below belongs to the retry alone.
        service.clearLog();
        notices->messages.clear();
        EXPECT_EQ(publish(*editor), true);
        EXPECT_EQ(showcasePosts().size(), 1u);
        // The published showcase opens and takes the scene over before the next case starts.
        EXPECT_TRUE(waitFor([&] { return spatial->tour() && spatial->tour()->empty(); }));
        EXPECT_TRUE(waitFor([&] { return !engine->loadIndefinite(); }));
        drainMainThread();
        EXPECT_TRUE(notices->messages.isEmpty()) << notices->messages.join(u'\n').toStdString();
        // Replaces the opened showcase's page, so the next case does not start on it.
        engine->pushPage(engine::NavigationViewMode(engine::NavigationViewMode::None{}));
    }
}

TEST_F(ShowcasePublicationTest, APublicationWithoutAModelInTheSceneSaysSo)
{
    auto editor = creating();
    // A missing bounding box is how the publication tells that the scene has no model.
    spatial->setBoundingBox(std::nullopt);
    EXPECT_EQ(publish(*editor), false);
    EXPECT_EQ(notices->messages,
              QStringList{QStringLiteral("Networking Error / Please add the model to the scene before publishing.")});
    // The refusal comes before any slot is requested, which is why no storage is scripted.
    EXPECT_EQ(service.requestsTo("/media").size(), 0u);
}

// Editors on a showcase that is already published. Keeping its model and picking a new one are the
// two roads, and both must hold on to the addresses the record came with.
class EditRoads : public ShowcasePublicationTest {
protected:
    std::unique_ptr<ShowcaseEditor> openEdit()
    {
        Showcase::Global record;
        record.micro.id = publishedID;
        record.micro.title = "Lake House";
        record.micro.business = business;
        record.micro.imageURLs = {"https://cdn.test/old-1", "https://cdn.test/old-2"};
        record.micro.featuredImageURL = "https://cdn.test/old-featured";
        record.micro.modelURL = "";
        // Has an address but no local picture, like a stop that came with the published record;
        // such a stop has nothing to upload.
        record.tour = {stop("Hall", std::nullopt)};
        record.tour[0].imageURL = "https://cdn.test/hall";
        service.on("GET", "/showcase/" + publishedID.string(),
                   TestService::Reply::json(json_coding::encodeString(record)));
        auto editor = std::make_unique<ShowcaseEditor>(ShowcaseEditor::Edit{publishedID}, *engine, *network);
        EXPECT_EQ(editor->mode(), ShowcaseEditor::Mode::tour);
        // The record arrives with the answer to the GET, and the tests read it and the tour right
        // after this call.
        EXPECT_TRUE(waitFor([&] { return editor->showcase().has_value(); }));
        // Stands for the loaded model, since publish() refuses a scene without bounds.
        spatial->setBoundingBox(Spatial::BoundingBox{{0, 0, 0}, {1, 1, 1}});
        // Drops the GET that opened the record, so a test's log begins with its own requests.
        service.clearLog();
        return editor;
    }
};

TEST_F(EditRoads, KeepingTheModelWithNothingNewPutsAtOnce)
{
    auto editor = openEdit();
    scriptPost("PUT", "/showcase/" + publishedID.string(), publishedID);
    EXPECT_EQ(publish(*editor), true);
    const auto log = publicationRequests();
    ASSERT_FALSE(log.empty());
    // The first request is already the PUT of the record, so no upload went before it.
    EXPECT_EQ(log.front().method, "PUT");
    EXPECT_EQ(log.front().path, "/showcase/" + publishedID.string());
    EXPECT_TRUE(service.requestsTo("/media").empty());
    const Json micro = Json::parse(log.front().body)["micro"];
    EXPECT_EQ(micro["featuredImageURL"], "https://cdn.test/old-featured") << "no featured batch keeps the address";
    EXPECT_EQ(micro["imageURLs"].size(), 2u);
    EXPECT_EQ(Json::parse(log.front().body)["tour"][0]["imageURL"], "https://cdn.test/hall");
}

TEST_F(EditRoads, KeepingTheModelUploadsOnlyNewStopsAndAddsTheNewPhotos)
{
    auto editor = openEdit();
    const QImage snapshot = picture(Qt::yellow);
    // The tour is extended as a copy and set as a whole, so the published stop keeps its place at
    // index 0.
    std::vector<TourItem> tour = *spatial->tour();
    tour.push_back(stop("Garden", snapshot));
    spatial->setTour(tour);
    // The same picture serves as stop and as photo and still takes two slots: the stop gets 1 in
    // the first batch, the photo 2 after it.
    editor->addPhoto(snapshot);
    scriptStorage(2);
    scriptPost("PUT", "/showcase/" + publishedID.string(), publishedID);
    EXPECT_EQ(publish(*editor), true);
    EXPECT_EQ(service.requestsTo("/media").size(), 2u) << "the new stop and the photo; no featured image was chosen";
    // The showcase is fetched from the same path once it opens; the PUT is the earlier of the two,
    // hence front().
    const Json body = Json::parse(service.requestsTo("/showcase/" + publishedID.string()).front().body);
    EXPECT_EQ(body["tour"][0]["imageURL"], "https://cdn.test/hall") << "a stop without a snapshot keeps its address";
    EXPECT_EQ(body["tour"][1]["imageURL"], "https://cdn.test/1");
    EXPECT_EQ(body["micro"]["imageURLs"],
              Json::array({"https://cdn.test/old-1", "https://cdn.test/old-2", "https://cdn.test/2"}))
        << "the published photos stay";
}

TEST_F(EditRoads, ANewModelAppendsTheNewPhotoAddresses)
{
    auto editor = openEdit();
    pickModelFiles(*editor, writeModelFiles());
    editor->addPhoto(picture(Qt::cyan));
    // Slot 1 goes to the model package and slot 2 to the photo. The published stop has no
    // snapshot, so it takes none.
    scriptStorage(2);
    scriptPost("PUT", "/showcase/" + publishedID.string(), publishedID);
    EXPECT_EQ(publish(*editor), true);
    EXPECT_TRUE(notices->messages.isEmpty()) << notices->messages.join(u'\n').toStdString();
    const Json body = Json::parse(service.requestsTo("/showcase/" + publishedID.string()).front().body);
    EXPECT_EQ(body["micro"]["imageURLs"],
              Json::array({"https://cdn.test/old-1", "https://cdn.test/old-2", "https://cdn.test/2"}));
    EXPECT_EQ(body["micro"]["modelURL"], "https://cdn.test/1");
    EXPECT_EQ(body["micro"]["featuredImageURL"], "https://cdn.test/old-featured");
}

} // namespace
