// The Pelmox service as the journeys meet it online: the local test service answering with the sample
// records, and showcases reached only by their links whose model cannot be shown. Files the records name on
// the content host (pictures, model packages, floor plans) are served from here too, so the program asks
// nobody else. Prints its origin on the first line of stdout, then serves until it is sent SIGTERM or SIGINT,
// and then lists on stderr every request it received.

#include "tests/support/TestService.h"

#include "records/User.h"

#include "foundation/coding/JsonCoding.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <regex>
#include <string>

namespace {

const std::string contentHost = "https://content.pelmox.com";
const std::string contentPath = "/content";

std::string readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll().toStdString();
}

std::string sampleText(const char *name)
{
    return readFile(QStringLiteral(PELMOX_SAMPLES_DIR "/") + QString::fromLatin1(name));
}

// The text with every content-host address pointing at this service instead.
std::string servedHere(std::string text, const std::string &origin)
{
    return std::regex_replace(text, std::regex(contentHost), origin + contentPath);
}

// The generated picture preview mode shows for this content-host address, if there is one.
std::optional<std::string> samplePicture(const std::string &url)
{
    const QByteArray name =
        QCryptographicHash::hash(QUrl(QString::fromStdString(url)).toEncoded(), QCryptographicHash::Sha256).toHex();
    QFile file(QStringLiteral(PELMOX_PICTURES_DIR "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll().toStdString();
}

// Every file the records name on the content host, at its path here.
void serveContent(TestService &service, const std::string &records)
{
    const std::regex address(contentHost + R"((/[^"]+))");
    for (auto it = std::sregex_iterator(records.begin(), records.end(), address); it != std::sregex_iterator(); ++it) {
        const std::string url = (*it)[0];
        const std::string path = contentPath + (*it)[1].str();
        if (url.ends_with(".pelmoxmodel")) {
            service.on("GET", path, TestService::Reply::fixture("package.pelmoxmodel"));
        } else if (url.ends_with(".pdf")) {
            service.on("GET", path, TestService::Reply::fixture("floor-plan.pdf"));
        } else if (const auto picture = samplePicture(url)) {
            TestService::Reply reply;
            reply.body = *picture;
            reply.headers.emplace("Content-Type", "application/octet-stream");
            service.on("GET", path, reply);
        }
    }
}

// The full record of every showcase the feed names (the sample showcase's own, else the feed's entry with
// no tour), each of which saves.
void serveShowcases(TestService &service, const std::string &origin)
{
    const nlohmann::json sample = nlohmann::json::parse(servedHere(sampleText("ShowcaseResponse.json"), origin));
    const nlohmann::json feed = nlohmann::json::parse(servedHere(sampleText("CurationResponse.json"), origin));
    std::vector<nlohmann::json> showcases = feed.value("showcases", nlohmann::json::array());
    showcases.push_back(feed.at("dailyShowcase"));
    for (nlohmann::json showcase : showcases) {
        const std::string id = showcase.at("micro").at("id");
        if (id == sample.at("micro").at("id"))
            showcase = sample;
        else
            showcase["tour"] = nlohmann::json::array();
        service.on("GET", "/showcase/" + id, TestService::Reply::json(showcase.dump()));
        service.on("PUT", "/toggleSavedShowcase/" + id, TestService::Reply::json("true"));
    }
}

// Showcases whose model package cannot be shown, reached by their links only: the sample showcase under another
// id and title, its package missing or unpacking to an OBJ that does not parse.
void serveBrokenShowcases(TestService &service, const std::string &origin)
{
    const struct {
        const char *id;
        const char *title;
        TestService::Reply package;
    } broken[] = {
        {"6E1F0A2B-3C4D-4E5F-8A9B-0C1D2E3F4A5B", "Missing Loft", TestService::Reply::json("{}", 404)},
        {"8A3B2C4D-5E6F-4071-8C9D-2E3F4A5B6C7D", "Unreadable Loft",
         TestService::Reply::fixture("package-unreadable.pelmoxmodel")},
    };
    const nlohmann::json sample = nlohmann::json::parse(servedHere(sampleText("ShowcaseResponse.json"), origin));
    for (const auto &showcase : broken) {
        const std::string package = contentPath + "/broken/" + showcase.id + ".pelmoxmodel";
        nlohmann::json record = sample;
        record["micro"]["id"] = showcase.id;
        record["micro"]["title"] = showcase.title;
        record["micro"]["modelURL"] = origin + package;
        service.on("GET", std::string("/showcase/") + showcase.id, TestService::Reply::json(record.dump()));
        service.on("GET", package, showcase.package);
    }
}

void serveAccount(TestService &service)
{
    User::Micro visitor{.id = Uuid::parse("7A3C9E51-2B84-4D6F-9E10-5C7B2A8D4F63"),
                        .username = "visitor",
                        .firstName = "Vera",
                        .lastName = "Visitor"};
    const auto signedIn = User::Personal::make(visitor, "visitor@example.com", "journey-token", {}, {}, {}, {}, true,
                                               true);
    service.on("POST", "/v1/auth/login", TestService::Reply::json(json_coding::encodeString(signedIn)));
}

} // namespace

int main()
{
    // Ended by a signal, waited for here; blocked first so the server's threads never take it.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    TestService service;
    const std::string origin = service.baseURL().toStdString();
    const std::string feed = sampleText("CurationResponse.json");
    service.on("GET", "/curation", TestService::Reply::json(servedHere(feed, origin)));
    serveContent(service, feed + sampleText("ShowcaseResponse.json") + sampleText("SkyboxResponse.json"));
    serveShowcases(service, origin);
    serveBrokenShowcases(service, origin);
    serveAccount(service);
    service.on("POST", "/v1/moderate/report", TestService::Reply::json("true"));

    std::printf("%s\n", origin.c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    for (const TestService::ReceivedRequest &request : service.requests())
        std::fprintf(stderr, "%s %s\n", request.method.c_str(), request.target.c_str());
    return 0;
}
