// The main of every test binary: a QApplication (offscreen unless a display is given), test-mode
// standard paths in a home of the process's own, so no test touches the user's folders and tests
// running side by side never share a cache or settings file, then GoogleTest.
#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Test-mode paths live under $HOME. Caches of system libraries (fonts, shaders) stay where they were,
    // Mesa's compiled shaders too when a fixture moves XDG_CACHE_HOME for the application's own caches
    // (Mesa opens its cache with the first GL context, which may come after that).
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("XDG_CACHE_HOME"))
        qputenv("XDG_CACHE_HOME", qgetenv("HOME") + "/.cache");
    if (qEnvironmentVariableIsEmpty("MESA_SHADER_CACHE_DIR"))
        qputenv("MESA_SHADER_CACHE_DIR", qgetenv("XDG_CACHE_HOME"));
    qputenv("HOME", home.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setApplicationName(QStringLiteral("pelmox-tests"));
    QApplication::setOrganizationName(QStringLiteral("Pelmox"));
    QApplication::setApplicationVersion(QStringLiteral(PELMOX_VERSION));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
