/*
 * Checks how KeyChain turns the configured server text into the address of its items, and how
 * saving, loading and removing pass through to the store. MemorySecretStore stands behind it, so
 * the test can look at the stored pairs directly.
 */
#include "tests/service/account/MemorySecretStore.h"
#include "tests/support/StdoutCapture.h"

#include "service/account/KeyChain.h"

#include <gtest/gtest.h>

TEST(KeyChain, ServerIsTheConfiguredTextWithoutTagsAndPlainScheme)
{
    struct Case {
        QString configured, server;
    };
    const Case cases[] = {
        {QStringLiteral("api.pelmox.com"), QStringLiteral("api.pelmox.com")},
        {QStringLiteral("http://api.pelmox.com"), QStringLiteral("api.pelmox.com")},
        {QStringLiteral("<b>api.pelmox.com</b>"), QStringLiteral("api.pelmox.com")},
        {QStringLiteral("<a href=\"x\">http://api.pelmox.com</a>"), QStringLiteral("api.pelmox.com")},
        {QStringLiteral("https://api.pelmox.com"), QStringLiteral("https://api.pelmox.com")},
        {QStringLiteral("HTTP://api.pelmox.com"), QStringLiteral("HTTP://api.pelmox.com")},
        {QStringLiteral("a<b"), QStringLiteral("a<b")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeyChain::cleanedServer(c.configured), c.server) << c.configured.toStdString();
}

TEST(KeyChain, ItemsAreAddressedByCleanedServerAndKey)
{
    MemorySecretStore store;
    const KeyChain keyChain(store, QStringLiteral("http://api.pelmox.com"));
    EXPECT_EQ(keyChain.save(QStringLiteral("a"), QStringLiteral("one")), keychain::Status::success);
    EXPECT_EQ(keyChain.save(QStringLiteral("b"), QStringLiteral("two")), keychain::Status::success);
    EXPECT_EQ(store.items.size(), 2u);
    // The extra parentheses keep the macro from splitting at the commas. The size is checked
    // beforehand because operator[] would add an entry for a missing key.
    EXPECT_EQ((store.items[{QStringLiteral("api.pelmox.com"), QStringLiteral("a")}]), QStringLiteral("one"));
    EXPECT_EQ(keyChain.load(QStringLiteral("b")), QStringLiteral("two"));

    std::string afterRemoving, afterLoading;
    keychain::Status removed, removedAgain;
    std::optional<QString> loaded;
    {
        // The capture is limited to this block, so the checks after it print normally.
        StdoutCapture output;
        removed = keyChain.remove(QStringLiteral("a"));
        removedAgain = keyChain.remove(QStringLiteral("a"));
        afterRemoving = output.text();
        loaded = keyChain.load(QStringLiteral("a"));
        afterLoading = output.text();
    }
    EXPECT_EQ(removed, keychain::Status::success);
    EXPECT_EQ(removedAgain, keychain::Status::notFound);
    EXPECT_EQ(afterRemoving, "") << "deleting prints nothing";
    EXPECT_FALSE(loaded);
    EXPECT_EQ(afterLoading, "Keychain status: 1 (not found)\n");
}
