/*
 * Builds JSON search answers from small numbered parts and gives tests a harness that reads back
 * what was requested and which replies came in. Texts from showcase and user go through list into
 * a scripted answer; log then reads the service's requests, while a counter fed by the shared
 * network manager tells waitForReply when an answer has arrived.
 */
#pragma once

#include "tests/session/NetworkHarness.h"

#include "platform/http/HttpTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <map>
#include <string>
#include <vector>

// Search hits as the service sends them.
namespace hits {

inline std::string showcaseID(int n)
{
    // Zeros pad n to the twelve digits of the last group: 2 gives 000000000002. An int's text has
    // at most eleven characters, so the subtraction cannot wrap.
    return "6B1D5A40-0000-4000-8000-" + std::string(12 - std::to_string(n).size(), '0') + std::to_string(n);
}

// A showcase "Loft <n>", at coordinates when given.
inline std::string showcase(int n, const std::string &coordinates = "")
{
    return R"({"showcase":{"id":")" + showcaseID(n) + R"(","title":"Loft )" + std::to_string(n) + R"(",)"
           + (coordinates.empty() ? std::string() : R"("coordinates":")" + coordinates + R"(",)")
           + R"("imageURLs":[],"business":{"displayName":"Halden"},"length":1.0,"depth":1.0,"height":1.0,)"
           + R"("published":true,"modelURL":"https://c/m.zip"}})";
}


inline std::string user(const std::string &name)
{
    return R"({"user":{"id":"0F9E8D7C-6B5A-4938-A271-605F4E3D2C1B","username":")" + name + R"("}})";
}

inline std::string list(const std::vector<std::string> &items)
{
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? "," : "") + items[i];
    return out + "]";
}

} // namespace hits

// A signed-in session whose requests are read back as "METHOD path" lines.
class DiscoveryHarness : public NetworkHarness {
protected:
    std::vector<std::string> log(const std::string &prefix) const
    {
        std::vector<std::string> out;
        for (const auto &r : service.requests())
            if (r.path.rfind(prefix, 0) == 0)
                out.push_back(r.method + " " + r.path);
        return out;
    }

    // Waits until the reply to path has arrived and been handed on.
    bool waitForReply(const std::string &path)
    {
        // Counts are kept for the whole test, so a second wait for the same path returns at once.
        if (!waitFor([&] { return finishedReplies[path] > 0; }))
            return false;
        drainMainThread();
        return true;
    }

    DiscoveryHarness()
    {
        // The manager is reached through a static call, so the connection is bound to replyContext
        // and ends with this harness.
        QObject::connect(&http::Transport::manager(), &QNetworkAccessManager::finished, &replyContext,
                         [this](QNetworkReply *reply) { ++finishedReplies[reply->url().path().toStdString()]; });
    }

    QObject replyContext;
    std::map<std::string, int> finishedReplies;
};
