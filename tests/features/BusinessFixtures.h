#pragma once

#include "tests/session/NetworkHarness.h"
#include "tests/support/FileDialogs.h"
#include "tests/support/TransportIdle.h"

#include "foundation/SettingsStore.h"
#include "foundation/coding/JsonCoding.h"
#include "platform/map/MapSettings.h"
#include "records/Business.h"
#include "records/User.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <string>

// The business and account screens against the local test service, signed in as Ada.
class BusinessHarness : public NetworkHarness {
protected:
    BusinessHarness()
    {
        // The maps' tiles and place search go to a closed loopback port: they fail at once, and never hold the
        // test service's connections.
        SettingsStore::shared().setValue(QString::fromLatin1(geo::MapSettings::tileURLTemplateKey),
                                         "http://127.0.0.1:9/tiles/{z}/{x}/{y}.png");
        SettingsStore::shared().setValue(QString::fromLatin1(geo::MapSettings::geocoderURLKey),
                                         "http://127.0.0.1:9/geocoder");
    }

    // No request of the screens (map tiles included) is left open when the service goes.
    void TearDown() override { EXPECT_TRUE(waitForIdleTransport()); }

    static constexpr const char *adaID = "0A0A0A0A-0000-4000-8000-00000000000A";
    static constexpr const char *businessID = "B0B0B0B0-0000-4000-8000-00000000000B";

    static User::Micro person(const char *id, const std::string &name)
    {
        User::Micro micro;
        micro.id = Uuid::parse(id);
        micro.username = name;
        micro.firstName = "First";
        micro.lastName = "Last";
        return micro;
    }

    void signIn()
    {
        network->setUser(User::Personal::make(person(adaID, "ada"), "ada@example.com", "tok-123", std::nullopt,
                                              std::nullopt, std::nullopt, std::nullopt, true, true));
    }

    // A picture file of the given format (a translucent corner, so a JPEG must flatten it).
    QString pictureFile(const char *format, const QString &name = QStringLiteral("logo"))
    {
        QImage image(64, 48, QImage::Format_ARGB32);
        image.fill(QColor(40, 120, 200));
        QPainter(&image).fillRect(0, 0, 16, 16, QColor(255, 0, 0, 80));
        const QString path = dir.filePath(name + u'.' + QString::fromLatin1(format).toLower());
        image.save(path, format);
        return path;
    }

    QString textFile()
    {
        const QString path = dir.filePath(QStringLiteral("notes.png"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("not a picture at all");
        return path;
    }

    // Answers the open panel the engine is showing with path, and closes the panel.
    void choose(const QString &path)
    {
        ASSERT_TRUE(engine->filePicker().request());
        const auto completion = engine->filePicker().request()->completion;
        for (QFileDialog *dialog : openFileDialogs())
            dialog->close();
        completion({QUrl::fromLocalFile(path)});
    }

    // The media slot whose presigned URL is /storage/<name> on the test service, stored at mediaURL.
    void serveSlot(const std::string &name, const std::string &mediaURL, int storageStatus = 200)
    {
        const std::string put = service.baseURL().toStdString() + "/storage/" + name + "?X-Amz-Signature=SIG";
        service.on("POST", "/media",
                   TestService::Reply::json(R"({"putUploadRequestURL":")" + put + R"(","global":{"id":")"
                                            + Uuid::random().string() + R"(","filename":"f","mediaURL":")" + mediaURL
                                            + R"(","mediaType":"profilePic"}})"));
        service.on("PUT", "/storage/" + name, TestService::Reply::json("", storageStatus));
    }

    // The screens' own requests: those of calls() but the business map's nearby searches.
    std::vector<TestService::ReceivedRequest> serviceCalls() const
    {
        std::vector<TestService::ReceivedRequest> out;
        for (const auto &r : calls())
            if (r.path.rfind("/geo/search/", 0) != 0)
                out.push_back(r);
        return out;
    }

    std::vector<std::string> methodsAndPaths() const
    {
        std::vector<std::string> out;
        for (const auto &r : serviceCalls())
            out.push_back(r.method + " " + r.path);
        return out;
    }

    template <class T>
    static std::string json(const T &record)
    {
        return json_coding::encodeString(record);
    }
};
