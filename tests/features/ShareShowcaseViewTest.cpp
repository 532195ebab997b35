/*
 * Checks that a showcase's share link, the text showing it and the code drawn from it agree. The
 * link rule is tested on bare records through the static shareLink; the view is then built, shown,
 * read as text and scanned by the external zbarimg program. A record without an id must give a
 * view with neither text nor code.
 */
#include "tests/session/NoticeLog.h"

#include "features/viewer/ShareShowcaseView.h"

#include "session/Engine.h"
#include "widgets/QRView.h"

#include "ui-kit/KitButton.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString base = QStringLiteral("https://api.pelmox.test");

Showcase::Global showcase(std::optional<std::string> id)
{
    Showcase::Global record;
    record.micro.title = "Harbour Loft";
    if (id)
        record.micro.id = Uuid::parse(*id);
    return record;
}

// What zbarimg reads from the widget as it is drawn on white; empty when it finds no code.
QString scannedOnWhite(QWidget &widget, const QString &path)
{
    // Twice the widget's size at a ratio of 2 keeps the logical coordinates: a 200 by 200 widget
    // fills 400 by 400 pixels, so the scanner gets finer edges.
    QImage image(widget.size() * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QPainter painter(&image);
    // DrawChildren without DrawWindowBackground leaves the widget's own background unpainted, so
    // the white fill stays behind the code.
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    EXPECT_TRUE(image.save(path));
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
    // A zbarimg that cannot be started fails here, not just as an empty text later.
    EXPECT_TRUE(zbar.waitForFinished(30000));
    // The line end zbarimg prints after the text would break the comparison with the link.
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(ShareShowcaseView, TheLinkIsTheServiceAddressAndTheUpperCaseId)
{
    const struct {
        const char *what;
        QString base;
        std::optional<std::string> id;
        std::optional<QString> link;
    } cases[] = {
        {"an id in lower case is written in upper case", base, "3f2504e0-4f89-11d3-9a0c-0305e82c3301",
         base + QStringLiteral("/showcase/3F2504E0-4F89-11D3-9A0C-0305E82C3301")},
        {"no id: no link, never one ending in /showcase/", base, std::nullopt, std::nullopt},
        {"no service address: no link", QString(), "3f2504e0-4f89-11d3-9a0c-0305e82c3301", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShareShowcaseView::shareLink(c.base, showcase(c.id).micro), c.link) << c.what;
}

TEST(ShareShowcaseView, TheCodeReadsAsTheLinkText)
{
    Engine engine(nullptr);
    NoticeLog notices(engine);
    // Declared after the engine it refers to, the view is destroyed before it.
    ShareShowcaseView view(showcase("3f2504e0-4f89-11d3-9a0c-0305e82c3301"), base, engine);
    view.resize(420, 520);
    view.show();
    ASSERT_TRUE(view.code());
    ASSERT_TRUE(view.linkText());
    const QString text = view.linkText()->toPlainText();
    EXPECT_EQ(text, base + QStringLiteral("/showcase/3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
    EXPECT_GE(view.code()->width(), ShareShowcaseView::codeMinimumSize.width());
    QTemporaryDir dir;
    EXPECT_EQ(scannedOnWhite(*view.code(), dir.filePath(QStringLiteral("code.png"))), text);

    // Typing changes nothing; the text can still be selected and copied.
    view.linkText()->setFocus();
    QTest::keyClicks(view.linkText(), QStringLiteral("xyz"));
    EXPECT_EQ(view.linkText()->toPlainText(), text);
    EXPECT_TRUE(view.linkText()->textInteractionFlags() & Qt::TextSelectableByMouse);

    // The spy has to be connected before the click, or the signal is missed.
    QSignalSpy closing(&view, &ShareShowcaseView::closeRequested);
    view.closeButton().click();
    EXPECT_EQ(closing.count(), 1);
}

TEST(ShareShowcaseView, AShowcaseWithoutIdShowsNeitherCodeNorLink)
{
    Engine engine(nullptr);
    ShareShowcaseView view(showcase(std::nullopt), base, engine);
    EXPECT_FALSE(view.link());
    EXPECT_EQ(view.code(), nullptr);
    EXPECT_EQ(view.linkText(), nullptr);
}
