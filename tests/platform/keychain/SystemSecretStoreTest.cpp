/*
 * Checks the shared system secret store against a real secret service: values go in through the
 * store and are read back both through it and through the separate command-line tool, so a store
 * that merely agrees with itself does not pass. The tests need a running secret service and
 * secret-tool on the path.
 */
#include "tests/platform/keychain/SecretTool.h"

#include "platform/keychain/SystemSecretStore.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

class SystemSecretStoreTest : public ::testing::Test {
protected:
    // The store is one shared object, so a test's isolation rests on its random server name.
    keychain::SystemSecretStore &store = keychain::SystemSecretStore::shared();
    // A server of its own per test, so tests running side by side never share an item.
    const QString server = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".test");
    const keychain::Item item{server, QStringLiteral("com.pelmox.pelmox.authToken")};
};

} // namespace

TEST_F(SystemSecretStoreTest, SavedSecretIsInTheSecretServiceAndASaveReplacesIt)
{
    ASSERT_EQ(store.save(item, QStringLiteral("first")), keychain::Status::success);
    EXPECT_EQ(secret_tool::lookup(item.server, item.account), QStringLiteral("first"));

    // The check mark is outside ASCII, so this value also covers the text encoding in both
    // directions.
    ASSERT_EQ(store.save(item, QStringLiteral("second ✓")), keychain::Status::success);
    EXPECT_EQ(secret_tool::lookup(item.server, item.account), QStringLiteral("second ✓"));
    // A lookup yields a single value, so a duplicate left by the second save would show only in
    // the count.
    EXPECT_EQ(secret_tool::count(item.server, item.account), 1);

    const keychain::LoadResult loaded = store.load(item);
    EXPECT_EQ(loaded.status, keychain::Status::success);
    EXPECT_EQ(loaded.secret, QStringLiteral("second ✓"));
}

TEST_F(SystemSecretStoreTest, MissingItemsAreNotFound)
{
    const keychain::LoadResult loaded = store.load(item);
    EXPECT_EQ(loaded.status, keychain::Status::notFound);
    EXPECT_FALSE(loaded.secret);

    ASSERT_EQ(store.save(item, QStringLiteral("s")), keychain::Status::success);
    EXPECT_EQ(store.remove(item), keychain::Status::success);
    EXPECT_FALSE(secret_tool::lookup(item.server, item.account));
    EXPECT_EQ(store.load(item).status, keychain::Status::notFound);
    // Removing an item that is already gone is reported as notFound, not as success.
    EXPECT_EQ(store.remove(item), keychain::Status::notFound);
}

TEST_F(SystemSecretStoreTest, AccountsOfOneServerAreSeparateItems)
{
    const keychain::Item other{server, QStringLiteral("other")};
    ASSERT_EQ(store.save(item, QStringLiteral("a")), keychain::Status::success);
    ASSERT_EQ(store.save(other, QStringLiteral("b")), keychain::Status::success);
    EXPECT_EQ(store.load(item).secret, QStringLiteral("a"));
    EXPECT_EQ(store.load(other).secret, QStringLiteral("b"));
    // Both items have the same server, so a removal that matched on the server alone would take
    // the first one too.
    EXPECT_EQ(store.remove(other), keychain::Status::success);
    EXPECT_EQ(store.load(item).secret, QStringLiteral("a"));
}
