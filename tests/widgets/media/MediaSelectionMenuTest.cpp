/*
 * Clicks a MediaSelectionMenu twice and checks that each press calls back with the files choice,
 * and that the label handed in becomes the button's child.
 */
#include "widgets/media/MediaSelectionMenu.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

TEST(MediaSelectionMenu, EveryPressAsksForFilesAndTheContentIsTheLabel)
{
    std::vector<MediaSelectionCompletionType> chosen;
    auto *content = new QLabel(QStringLiteral("Change Picture"));
    MediaSelectionMenu button([&](MediaSelectionCompletionType type) { chosen.push_back(type); }, content);
    button.show();
    EXPECT_EQ(button.content(), content);
    EXPECT_EQ(content->parentWidget(), &button);
    // A narrower hint would let a layout cut the label off.
    EXPECT_GE(button.sizeHint().width(), content->sizeHint().width());

    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(chosen, (std::vector{MediaSelectionCompletionType::files, MediaSelectionCompletionType::files}));
}
