#pragma once

#include "tests/session/NetworkHarness.h"
#include "tests/features/studio/ModelFiles.h"
#include "tests/features/studio/StorageScript.h"
#include "tests/support/TransportIdle.h"
#include "tests/support/WriteFile.h"

#include "features/studio/ShowcaseEditor.h"
#include "features/studio/ShowcasePublication.h"
#include "features/viewer/TourStopImage.h"

#include "foundation/coding/JsonCoding.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <memory>
#include <string>

// A signed-in studio session against the local test service (the application's data folder is the test
// process's own, TestMain moves HOME): storage uploads go to numbered presigned addresses of the service, and the posted showcase comes
// back with an id.
class StudioHarness : public NetworkHarness {
protected:
    StudioHarness()
    {
        business.id = Uuid::random();
        business.displayName = "Lakeside Homes";
        User::Personal user;
        user.micro.username = "ada";
        service.on("GET", "/v1/auth/token", TestService::Reply::json(json_coding::encodeString(user)));
    }

    // A request still in flight when the process ends leaves Qt's transfer objects behind: no test ends with one
    // open, the session's device registration included.
    void TearDown() override { EXPECT_TRUE(waitForIdleTransport()); }

    void scriptStorage(int count, int from = 1, std::optional<int> refused = std::nullopt)
    {
        ::scriptStorage(service, count, from, refused);
    }

    // The service's answer to a post: the record with an id.
    void scriptPost(const std::string &method, const std::string &path, const Uuid &id)
    {
        Showcase::Global reply;
        reply.micro.id = id;
        reply.micro.title = "Lake House";
        reply.micro.business = business;
        reply.business = business;
        reply.micro.modelURL = service.url(QStringLiteral("/models/lake.pelmoxmodel")).toString().toStdString();
        service.on("GET", "/models/lake.pelmoxmodel", TestService::Reply::fixture("package.pelmoxmodel"));
        service.on(method, path, TestService::Reply::json(json_coding::encodeString(reply)));
        service.on("GET", "/showcase/" + id.string(), TestService::Reply::json(json_coding::encodeString(reply)));
    }

    QString writeModelFiles() { return ::writeModelFiles(dir.filePath(QStringLiteral("picked"))); }

    // How long a copy may take on a loaded machine: the bulk workers run at the lowest weight under a niced test.
    static constexpr int copyTimeoutMs = 60000;

    // Picks the item and waits for its copy to end.
    static void importFile(ShowcaseEditor &editor, const QString &path, ShowcaseEditor::ImportTarget target)
    {
        editor.importModelFile({QUrl::fromLocalFile(path)}, target);
        ASSERT_TRUE(waitFor([&] { return !editor.importing(); }, copyTimeoutMs)) << path.toStdString();
    }

    void pickModelFiles(ShowcaseEditor &editor, const QString &folder)
    {
        using T = ShowcaseEditor::ImportTarget;
        editor.importModelFile({QUrl::fromLocalFile(folder + QStringLiteral("/house.obj"))}, T::obj);
        editor.importModelFile({QUrl::fromLocalFile(folder + QStringLiteral("/house.mtl"))}, T::mtl);
        editor.importModelFile({QUrl::fromLocalFile(folder + QStringLiteral("/textures"))}, T::texturesFolder);
        ASSERT_TRUE(waitFor([&] { return !editor.importing(); }, copyTimeoutMs));
    }

    static QImage picture(QColor color, QSize size = {64, 48})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        QPainter(&image).drawEllipse(QRect(QPoint(4, 4), size / 2));
        return image;
    }

    static TourItem stop(const std::string &title, std::optional<QImage> snapshot)
    {
        TourItem item;
        item.title = title;
        if (snapshot)
            item.localImage = std::make_shared<TourStopImage>(*snapshot);
        return item;
    }

    // The scene as a model added to it leaves it: bounds and a tour.
    void placeModel(std::vector<TourItem> tour)
    {
        spatial->setBoundingBox(Spatial::BoundingBox{{-1, 0, -2}, {3, 2.5f, 4}});
        spatial->setTour(std::move(tour));
    }

    std::unique_ptr<ShowcaseEditor> creating()
    {
        return std::make_unique<ShowcaseEditor>(ShowcaseEditor::Create{business}, *engine, *network);
    }

    // Publishes and waits for the chain's end; returns whether it posted.
    std::optional<bool> publish(ShowcaseEditor &editor)
    {
        std::optional<bool> result;
        QObject::connect(&editor, &ShowcaseEditor::publicationFinished, [&](bool posted) { result = posted; });
        editor.publish();
        waitFor([&] { return result.has_value(); }, 20000);
        drainMainThread();
        return result;
    }

    Business::Micro business;
};
