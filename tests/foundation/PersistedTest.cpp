#include "tests/support/FilePermissionsApply.h"

#include "foundation/Persisted.h"

#include "foundation/coding/JsonCoding.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
enum class Mode { light, dark };
PELMOX_JSON_ENUM(Mode, {{Mode::light, "light"}, {Mode::dark, "dark"}})

struct Prefs {
    std::string name;
    int count = 0;
};
PELMOX_JSON_RECORD(Prefs, name, count)

// Captures the PersistedPropertyWrapper category's messages.
struct LogCapture {
    static inline QStringList messages;
    static void handler(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (QString::fromLatin1(context.category) == QLatin1String("PersistedPropertyWrapper"))
            messages << message;
    }
    LogCapture()
    {
        messages.clear();
        previous = qInstallMessageHandler(handler);
    }
    ~LogCapture() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};
} // namespace

class PersistedTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("settings.json")); }
};

TEST_F(PersistedTest, DefaultsUntilWrittenAndSurvivesReopening)
{
    {
        SettingsStore store(path());
        Persisted<int> count(QStringLiteral("count"), 3, store);
        Persisted<std::vector<std::string>> names(QStringLiteral("names"), {}, store);
        Persisted<Mode> mode(QStringLiteral("mode"), Mode::light, store);
        Persisted<Prefs> prefs(QStringLiteral("prefs"), Prefs{"none", 0}, store);
        EXPECT_EQ(count.value(), 3);
        EXPECT_FALSE(QFile::exists(path())); // the default is never written
        count.setValue(7);
        names.setValue({"a", "b"});
        mode.setValue(Mode::dark);
        prefs.setValue(Prefs{"x", 2});
    }
    SettingsStore reopened(path());
    EXPECT_EQ(Persisted<int>(QStringLiteral("count"), 3, reopened).value(), 7);
    EXPECT_EQ((Persisted<std::vector<std::string>>(QStringLiteral("names"), {}, reopened).value()),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Persisted<Mode>(QStringLiteral("mode"), Mode::light, reopened).value(), Mode::dark);
    EXPECT_EQ(Persisted<Prefs>(QStringLiteral("prefs"), Prefs{}, reopened).value().name, "x");
    // Another reader sees the raw value.
    EXPECT_EQ(reopened.string(QStringLiteral("mode")), QStringLiteral("dark"));
}

TEST_F(PersistedTest, OptionalWrapperRemovesKeyOnEmpty)
{
    SettingsStore store(path());
    Persisted<std::optional<std::string>> name(QStringLiteral("name"), store);
    EXPECT_FALSE(name.value());
    name.setValue("x");
    EXPECT_EQ(name.value(), "x");
    name.setValue(std::nullopt);
    EXPECT_FALSE(store.value(QStringLiteral("name")));
    EXPECT_FALSE(name.value());
}

TEST_F(PersistedTest, WrongTypeFallsBackToDefaultAndLogs)
{
    struct Case {
        Json stored;
        const char *typeName;
    };
    SettingsStore store(path());
    const Case cases[] = {{Json("seven"), "Int"}, {Json(1.5), "Int"}, {Json(true), "Int"}};
    for (const auto &c : cases) {
        LogCapture log;
        store.setValue(QStringLiteral("count"), c.stored);
        EXPECT_EQ(Persisted<int>(QStringLiteral("count"), 3, store).value(), 3);
        ASSERT_EQ(LogCapture::messages.size(), 1);
        EXPECT_EQ(LogCapture::messages[0],
                  QStringLiteral("Value stored at key count was not of type %1").arg(QLatin1String(c.typeName)));
        EXPECT_EQ(*store.value(QStringLiteral("count")), c.stored); // left untouched
    }
    LogCapture log;
    store.setValue(QStringLiteral("mode"), Json("sepia"));
    EXPECT_EQ(Persisted<Mode>(QStringLiteral("mode"), Mode::light, store).value(), Mode::light);
    store.setValue(QStringLiteral("prefs"), Json::object({{"count", 1}}));
    EXPECT_EQ(Persisted<Prefs>(QStringLiteral("prefs"), Prefs{"d", 0}, store).value().name, "d");
    EXPECT_EQ(LogCapture::messages.size(), 2);
}

TEST_F(PersistedTest, CorruptFileIsSetAsideNotLost)
{
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{ not json");
    }
    SettingsStore store(path());
    EXPECT_FALSE(store.value(QStringLiteral("x")));
    EXPECT_TRUE(QFile::exists(path() + QStringLiteral(".corrupt")));
    EXPECT_TRUE(store.setValue(QStringLiteral("x"), 1));
    EXPECT_EQ(SettingsStore(path()).value(QStringLiteral("x")), Json(1));
}

TEST_F(PersistedTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    {
        SettingsStore store(path());
        ASSERT_TRUE(store.setValue(QStringLiteral("appearance"), "dark"));
    }
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::WriteOwner));
    {
        const FilePermissionsApply permissions;
        SettingsStore store(path());
        EXPECT_FALSE(store.value(QStringLiteral("appearance")));
        // The change is kept for this session only.
        EXPECT_FALSE(store.setValue(QStringLiteral("signedIn"), true));
        EXPECT_EQ(store.value(QStringLiteral("signedIn")), Json(true));
        EXPECT_FALSE(store.remove(QStringLiteral("appearance")));
    }
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner));
    SettingsStore reopened(path());
    EXPECT_EQ(reopened.value(QStringLiteral("appearance")), Json("dark"));
    EXPECT_FALSE(reopened.value(QStringLiteral("signedIn")));
}
