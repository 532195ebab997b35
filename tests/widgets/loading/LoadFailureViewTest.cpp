#include "widgets/loading/LoadFailureView.h"
#include "ui-kit/KitButton.h"

#include "tests/support/InkColor.h"

#include <QLabel>

#include <gtest/gtest.h>

// A failure view made before it is placed (as a page builds its parts first) draws its message and its button in
// the text colour of where it is placed, and again when that colour changes.
TEST(LoadFailureView, DrawsInTheTextColourOfWhereItIsPlaced)
{
    auto *failure = new LoadFailureView([] {});
    QWidget page;
    failure->setParent(&page);
    failure->resize(400, 300);
    page.show();
    for (const QColor text : {QColor(Qt::white), QColor(30, 30, 30), QColor(200, 40, 40)}) {
        SCOPED_TRACE(text.name().toStdString());
        QPalette colors = page.palette();
        colors.setColor(QPalette::WindowText, text);
        page.setPalette(colors);
        const QColor message = inkColor(*failure->findChild<QLabel *>());
        EXPECT_TRUE(nearColor(message, text)) << message.name().toStdString();
        const QColor button = inkColor(failure->retryButton());
        EXPECT_TRUE(nearColor(button, text)) << button.name().toStdString();
    }
}
