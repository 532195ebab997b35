// The main of every test binary: a QApplication (offscreen unless a display is given), test-mode
// standard paths so no test touches the user's folders, then GoogleTest.
#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setApplicationName(QStringLiteral("pelmox-tests"));
    QApplication::setOrganizationName(QStringLiteral("Pelmox"));
    QApplication::setApplicationVersion(QStringLiteral(PELMOX_VERSION));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
