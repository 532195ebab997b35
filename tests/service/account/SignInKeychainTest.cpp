/*
 * Signs in, starts again and signs out against the platform's real secret store, while a local
 * test service answers the login. The two service objects share that store but never live at the
 * same time, so the second can learn the token only from what the first one saved. Between the
 * steps, secret_tool looks at the store from the outside.
 */
#include "tests/service/account/AccountTesting.h"
#include "tests/platform/keychain/SecretTool.h"
#include "tests/support/StdoutCapture.h"

#include "platform/keychain/SystemSecretStore.h"

#include <gtest/gtest.h>

using namespace account_testing;

// The whole session against the real secret service: sign in, read back at the next start, sign out.
TEST(SignInKeychain, TheTokenLivesInTheSecretServiceUntilSignOut)
{
    IsolatedHome home;
    TestService service;
    keychain::SecretStore &system = keychain::SystemSecretStore::shared();
    const QString host = QStringLiteral("127.0.0.1");
    const std::string token = "tok-keychain-5d41402a";
    const std::string password = "Pa55:word-e2e";
    service.on("POST", "/v1/auth/login", TestService::Reply::json(personalJson(token)));

    Received<User::Personal> signedIn;
    std::string printed;
    {
        StdoutCapture output;
        TestAuthService auth(service.baseURL(), &system);
        auth.login({"Ingrid", password}, signedIn.sink());
        settle([&] { return signedIn.calls > 0; });
        printed = output.text();
    }
    ASSERT_EQ(signedIn.calls, 1);
    ASSERT_EQ(service.requestCount(), 1u);
    // The name is sent lower-cased, so Ingrid becomes ingrid. The colon in the password needs no
    // escaping, because Basic credentials are split at the first colon.
    EXPECT_EQ(service.requests().front().header("Authorization"),
              "Basic " + QByteArray("ingrid:" + QByteArray::fromStdString(password)).toBase64().toStdString());
    EXPECT_EQ(secret_tool::lookup(host, tokenAccount), QString::fromStdString(token));
    EXPECT_EQ(secret_tool::count(host, tokenAccount), 1);

    std::optional<QString> readAtStart;
    {
        StdoutCapture output;
        TestAuthService restarted(service.baseURL(), &system);
        readAtStart = restarted.token();
        restarted.removeToken();
        EXPECT_FALSE(restarted.token());
        printed += output.text();
    }
    EXPECT_EQ(readAtStart, QString::fromStdString(token));
    EXPECT_FALSE(secret_tool::lookup(host, tokenAccount));

    // By now printed holds the output of both sessions, so these searches cover signing in,
    // reading back and signing out.
    EXPECT_EQ(printed.find(password), std::string::npos);
    EXPECT_EQ(printed.find(token), std::string::npos);
}
