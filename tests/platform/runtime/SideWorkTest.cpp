#include "platform/runtime/SideWork.h"

#include <QCoreApplication>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

// Held, side work waits and then runs in the order it was asked for, without the work of a context that is
// gone; free, it runs at once.
TEST(SideWork, HeldWorkWaitsForTheReleaseInOrderAndWithoutTheWorkOfDeletedContexts)
{
    QObject kept;
    auto gone = std::make_unique<QObject>();
    std::string ran;
    sidework::whenFree(&kept, [&] { ran += "a"; });
    EXPECT_EQ(ran, "a");

    sidework::hold();
    sidework::whenFree(&kept, [&] { ran += "b"; });
    sidework::whenFree(gone.get(), [&] { ran += "x"; });
    sidework::whenFree(&kept, [&] { ran += "c"; });
    gone.reset();
    EXPECT_EQ(ran, "a");

    sidework::release();
    EXPECT_EQ(ran, "abc");
    sidework::release();
    EXPECT_EQ(ran, "abc");
    sidework::whenFree(&kept, [&] { ran += "d"; });
    EXPECT_EQ(ran, "abcd");
}

// Work that asks for more side work while the held work runs gets it at once.
TEST(SideWork, WorkReleasedAsksForMoreAndGetsItAtOnce)
{
    QObject context;
    std::string ran;
    sidework::hold();
    sidework::whenFree(&context, [&] {
        ran += "a";
        sidework::whenFree(&context, [&] { ran += "b"; });
        ran += "c";
    });
    sidework::release();
    EXPECT_EQ(ran, "abc");
}

// Pictures are painted on the side-work pool, and a large paint splits its fills over Qt's painting threads,
// which go with the application object. A process that ends with such work queued and under way ends: run as
// a child of this test, the test leaves side work painting as the child's application goes.
TEST(SideWork, AProcessEndingWithPaintingUnderWayEnds)
{
    constexpr const char *childVariable = "PELMOX_SIDE_WORK_EXIT_CHILD";
    if (qEnvironmentVariableIsSet(childVariable)) {
        // Every side-work thread painting, one fill after another, until the process ends.
        for (int i = 0; i < 4 * std::max(2, QThread::idealThreadCount()); ++i)
            sidework::pool().start([] {
                QImage target(800, 600, QImage::Format_ARGB32_Premultiplied);
                QPainter painter(&target);
                for (int fill = 0; fill < 2000; ++fill)
                    painter.fillRect(target.rect(), QColor::fromRgb(QRandomGenerator::global()->generate()));
            });
        QThread::msleep(50);
        return;
    }
    for (int run = 0; run < 5; ++run) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SideWork.AProcessEndingWithPaintingUnderWayEnds")});
        // Bounded only so that a process that never ends fails here rather than at the label's limit.
        const bool ended = child.waitForFinished(60000);
        if (!ended)
            child.kill();
        ASSERT_TRUE(ended) << "run " << run << ": the process did not end";
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
    }
}
