/*
 * Starts the built program as separate processes and checks how a link given on the command line
 * reaches an instance that already runs. The fixture gives the processes and this test process one
 * private runtime folder, so that they agree on the socket name, and points the program at the
 * local test service. A test starts the long-lived instance, waits until it has printed its link,
 * and only then starts later launches. What happened is read from three places: the first
 * instance's output, the later launch's exit code and streams, and the requests the service
 * received. The last test needs no running instance: it installs the desktop entry into a
 * temporary home and asks the desktop tools about the result.
 */
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"

#include "platform/instance/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The links carry the lower-case forms, while the requests are expected with the upper-case ones,
// so a match also proves that the id was converted.
const std::string lowerA = "7c1e4b2a-3f5d-4e6a-9b8c-0d1e2f3a4b5c";
const std::string upperA = "7C1E4B2A-3F5D-4E6A-9B8C-0D1E2F3A4B5C";
const std::string lowerB = "a0b1c2d3-e4f5-4a6b-8c7d-9e0f1a2b3c4d";
const std::string upperB = "A0B1C2D3-E4F5-4A6B-8C7D-9E0F1A2B3C4D";

// A Unix socket file that nobody listens on, as a crashed instance leaves behind.
void leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // Strictly less, so that at least one zero byte of the cleared address remains after the path
    // as its terminator.
    ASSERT_LT(std::size_t(name.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    // Binding creates the socket file, and closing the descriptor does not remove it. Since
    // listen() is never called, a connection to the path is refused although the file exists.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));
}

// The built program against the test service, in folders of this test's own.
class Launch : public ::testing::Test {
protected:
    Launch()
    {
        for (const char *folder : {"runtime", "config", "data", "cache"})
            QDir(dir.path()).mkpath(QString::fromLatin1(folder));
        // The XDG rules want the runtime folder open to its owner alone (mode 0700), which
        // mkpath() under a usual umask does not give.
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The socket name depends on the runtime folder: this process reads the same one.
        qputenv("XDG_RUNTIME_DIR", dir.filePath(QStringLiteral("runtime")).toUtf8());
        // A copy of this process's environment: the changes below reach only the processes that
        // start() launches. A preview setting from the outer shell is dropped so that it cannot
        // change their behaviour.
        environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PELMOX_PREVIEW"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("PELMOX_BASE_URL"), service.baseURL());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
        // No secret service: nobody is signed in, at once.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
    }

    // Ends the long-lived instance while the service and the folders it uses still exist; members
    // are destroyed only after this body. Waiting after the kill makes sure that the process is
    // really gone.
    ~Launch() override
    {
        for (QProcess *process : {&first})
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
    }

    // Returns once the process exists, which does not yet mean that it accepts links; a test waits
    // for its first output before it launches another. A failed assertion here leaves only this
    // helper, not the calling test.
    void start(QProcess &process, const QString &link)
    {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral(PELMOX_PROGRAM), {link});
        ASSERT_TRUE(process.waitForStarted());
    }

    // A later launch: it hands its link over and exits 0.
    void forward(const QString &link)
    {
        QProcess later;
        start(later, link);
        ASSERT_TRUE(later.waitForFinished(30000));
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
        // Silence on standard output shows that this process did not handle the link itself; the
        // "Got url" line must come from the first instance.
        EXPECT_TRUE(later.readAllStandardOutput().isEmpty());
    }

    // Each read takes the new bytes out of the process, so they are collected in output and the
    // whole of it is searched. A text split over two reads is therefore found, but a text printed
    // earlier matches at once, so each step must wait for a text of its own.
    bool firstPrinted(const std::string &text)
    {
        return waitFor(
            [&] {
                output += first.readAllStandardOutput().toStdString();
                return output.find(text) != std::string::npos;
            },
            30000);
    }

    // Lists opening and saving requests in one form, such as "GET /showcase/7C1E…", so that a
    // single comparison also rules out an unwanted save.
    std::vector<std::string> showcaseRequests() const
    {
        std::vector<std::string> out;
        for (const auto &r : service.requests())
            if (r.path.starts_with("/showcase") || r.path.starts_with("/saveShowcase"))
                out.push_back(r.method + " " + r.path);
        return out;
    }

    TestService service;
    QTemporaryDir dir;
    QProcessEnvironment environment;
    QProcess first;
    std::string output;
};

} // namespace

TEST_F(Launch, LaterLaunchesHandTheirLinksToTheRunningInstance)
{
    // A crashed instance left its socket behind: the next one takes the name over.
    leaveStaleSocket(SingleInstance::serverName(QStringLiteral("pelmox")));

    start(first, QStringLiteral("https://pelmox.com/showcases/") + QString::fromStdString(lowerA));
    ASSERT_TRUE(firstPrinted("Got url https://pelmox.com/showcases/" + lowerA)) << output;

    // Like the plural path before it, this capitalised path is printed but opens nothing. That is
    // why the request list is still empty when the next link is sent.
    forward(QStringLiteral("https://pelmox.com/Showcase/") + QString::fromStdString(lowerA));
    ASSERT_TRUE(firstPrinted("Got url https://pelmox.com/Showcase/" + lowerA)) << output;

    forward(QStringLiteral("pelmox://showcase/") + QString::fromStdString(lowerA));
    ASSERT_TRUE(waitFor([&] { return !showcaseRequests().empty(); }, 30000));
    ASSERT_TRUE(firstPrinted("Viewing showcase " + lowerA)) << output;

    forward(QStringLiteral("https://pelmox.com/showcase/") + QString::fromStdString(lowerB));
    // Exactly two: one for the pelmox: link and one for this link. A stray request from the
    // earlier links would break the count.
    ASSERT_TRUE(waitFor([&] { return showcaseRequests().size() == 2; }, 30000));
    ASSERT_TRUE(firstPrinted("Viewing showcase " + lowerB)) << output;

    // Only the two showcase links opened, each by its upper-case id; nothing was saved.
    EXPECT_EQ(showcaseRequests(), (std::vector<std::string>{"GET /showcase/" + upperA, "GET /showcase/" + upperB}));
    // output holds what firstPrinted() had read by its last match, so this covers the run up to
    // the second showcase.
    EXPECT_EQ(output.find("added to favorites"), std::string::npos);
    EXPECT_EQ(first.readAllStandardError().toStdString().find("will not arrive"), std::string::npos);
}

TEST_F(Launch, AnOverlongLinkIsRefusedAndTheLaunchEnds)
{
    // 28 characters of address and 9 × 1024 = 9216 letters make 9244 bytes, above the 8192 that
    // the program's message names. All are ASCII, so characters and bytes count the same.
    const QString overlong = QStringLiteral("https://pelmox.com/showcase/") + QString(9 * 1024, u'a');
    ASSERT_FALSE(SingleInstance::fits(overlong));
    // A refused launch must end by itself with exit code 2, unlike the 0 of a launch that handed
    // its link over. One that hangs is killed after ten seconds and reported, and the return skips
    // the checks on its exit code.
    auto refused = [&] {
        QProcess later;
        start(later, overlong);
        if (!later.waitForFinished(10000)) {
            later.kill();
            later.waitForFinished();
            ADD_FAILURE() << "the launch kept running";
            return;
        }
        EXPECT_EQ(later.exitCode(), 2);
        EXPECT_NE(later.readAllStandardError().indexOf("Refused a link longer than 8192 bytes."), -1);
    };
    // With no instance running, and with one.
    refused();
    start(first, QStringLiteral("https://pelmox.com/showcases/") + QString::fromStdString(lowerA));
    ASSERT_TRUE(firstPrinted("Got url https://pelmox.com/showcases/" + lowerA)) << output;
    refused();
    // The running instance must still take links after the refusal. Waiting for this later link
    // also brings output up to date, so the search for the run of letters covers the time of the
    // refused launch.
    forward(QStringLiteral("https://pelmox.com/Showcase/") + QString::fromStdString(lowerB));
    ASSERT_TRUE(firstPrinted("Got url https://pelmox.com/Showcase/" + lowerB)) << output;
    EXPECT_EQ(output.find("aaaaaaaa"), std::string::npos);
}

// Checks the entry twice, as it stands in the sources and as the install script writes it, then
// asks xdg-mime which entry handles the scheme.
TEST(DesktopEntry, ValidatesAndRegistersAsThePelmoxHandler)
{
    const QString source = QStringLiteral(PELMOX_SOURCE_DIR);
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {source + QStringLiteral("/app/pelmox.desktop")});
    ASSERT_TRUE(validate.waitForFinished());
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    // The validator can print remarks and still exit with 0, so its output must be empty too. The
    // read in the check above happens only when that check fails, so the text is still there to be
    // tested.
    EXPECT_TRUE(validate.readAllStandardOutput().trimmed().isEmpty());

    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Home, data and configuration all point into the temporary folder, so the script leaves the
    // user's own handlers alone.
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    // xdg-mime looks at these variables to choose how it works; without them the result does not
    // depend on the desktop that runs the tests.
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    environment.remove(QStringLiteral("DESKTOP_SESSION"));
    QProcess install;
    install.setProcessEnvironment(environment);
    install.start(source + QStringLiteral("/scripts/install-desktop-entry"), {QStringLiteral(PELMOX_PROGRAM)});
    ASSERT_TRUE(install.waitForFinished(30000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QString installed = home.filePath(QStringLiteral("data/applications/pelmox.desktop"));
    QFile entry(installed);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    // The script must write the absolute path with symbolic links resolved; %u is the place where
    // the desktop puts the single link.
    EXPECT_TRUE(
        text.contains("Exec=" + QFileInfo(QStringLiteral(PELMOX_PROGRAM)).canonicalFilePath().toUtf8() + " %u"));
    EXPECT_TRUE(text.contains("MimeType=x-scheme-handler/pelmox;"));
    validate.start(QStringLiteral("desktop-file-validate"), {installed});
    ASSERT_TRUE(validate.waitForFinished());
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();

    QProcess query;
    // The same environment as the installation, or the query would read the user's real
    // associations.
    query.setProcessEnvironment(environment);
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/pelmox")});
    ASSERT_TRUE(query.waitForFinished());
    EXPECT_EQ(query.readAllStandardOutput().trimmed(), QByteArray("pelmox.desktop"));
}
