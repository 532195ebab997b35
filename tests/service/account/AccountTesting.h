#pragma once

#include "tests/service/account/TestAuthService.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"

#include "records/User.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace account_testing {

inline const QString tokenAccount = QStringLiteral("com.pelmox.pelmox.authToken");

inline User::Personal personal(std::optional<std::string> token)
{
    User::Micro micro{.id = Uuid::parse("6F1B5C1E-8F0A-4B7C-9D2E-3A4B5C6D7E8F"),
                      .username = "ingrid",
                      .name = "Ingrid Holm",
                      .createdDate = Timestamp::fromUnixSeconds(1700000000)};
    return User::Personal::make(std::move(micro), "ingrid@example.com", std::move(token), {}, {}, {}, {}, true, false);
}

inline std::string personalJson(std::optional<std::string> token)
{
    return json_coding::encodeString(personal(std::move(token)));
}

// What one call handed back: how often, and the last value.
template <class T>
struct Received {
    int calls = 0;
    std::optional<T> value;
    std::function<void(T)> sink()
    {
        return [this](T v) {
            ++calls;
            value = std::move(v);
        };
    }
};

struct Failed {
    int calls = 0;
    std::optional<RequestError> error;
    OrvAuthCore::Failure sink()
    {
        return [this](const RequestError &e) {
            ++calls;
            error = e;
        };
    }
};

// A private home folder for the test's lifetime, so the application's data folder (the current
// device file) is the test's own.
class IsolatedHome {
public:
    IsolatedHome() : saved_(qgetenv("HOME")) { qputenv("HOME", dir_.path().toUtf8()); }
    ~IsolatedHome() { qputenv("HOME", saved_); }

private:
    QTemporaryDir dir_;
    QByteArray saved_;
};

// Waits until condition holds, then a little longer so a second callback would show.
template <class F>
void settle(F &&condition)
{
    EXPECT_TRUE(waitFor(condition));
    QTest::qWait(50);
}

} // namespace account_testing
