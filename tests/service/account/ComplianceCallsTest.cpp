/*
 * Checks that the terms and privacy documents, once fetched, survive later fetches that fail, and
 * that changed is emitted only when a document arrives. The first answer for the terms is good and
 * the next three fail in different ways, while the test counts the signals throughout.
 */
#include "tests/service/account/AccountTesting.h"

#include "foundation/coding/JsonCoding.h"

#include <gtest/gtest.h>

using namespace account_testing;

namespace {

std::string document(const std::string &title)
{
    return json_coding::encodeString(ComplianceResponse{"https://x/d.pdf", "https://x/d", title, "2024-01-01"});
}

} // namespace

TEST(ComplianceCalls, AFailedFetchKeepsTheLastGoodDocument)
{
    TestService service;
    TestAuthService auth(service.baseURL());
    int changes = 0;
    QObject::connect(&auth, &OrvAuthCore::changed, [&] { ++changes; });

    // Replies are used up in order, one per fetch: the good document, then an error status, a body
    // that isn't JSON, and a dropped connection.
    service.onSequence("GET", "/v1/compliance/terms",
                       {TestService::Reply::json(document("Terms v1")), TestService::Reply::json("{}", 500),
                        TestService::Reply::json("not json"), TestService::Reply::dropped()});
    service.on("GET", "/v1/compliance/privacy", TestService::Reply::json(document("Privacy v1")));
    auth.fetchTerms();
    auth.fetchPrivacy();
    settle([&] { return auth.terms() && auth.privacy(); });
    EXPECT_EQ(auth.terms()->title, "Terms v1");
    EXPECT_EQ(auth.privacy()->title, "Privacy v1");
    EXPECT_EQ(changes, 2);

    for (int failure = 0; failure < 3; ++failure) {
        const std::size_t before = service.requestCount();
        auth.fetchTerms();
        // The arrival of the request alone would be too early, since the answer is still open; the
        // recorded error shows that the failure has been handled.
        settle([&] { return service.requestCount() > before && !auth.errors.empty(); });
        // Without this, the next round would see the old error and stop waiting before its own
        // failure was processed.
        auth.errors.clear();
    }
    EXPECT_EQ(auth.terms()->title, "Terms v1");
    // Still the two changes from the first fetches, one per document: the failures neither
    // replaced the terms nor announced anything.
    EXPECT_EQ(changes, 2);

    for (const auto &request : service.requests())
        EXPECT_FALSE(request.hasHeader("Authorization")) << "no stored token: sent without one";
}
