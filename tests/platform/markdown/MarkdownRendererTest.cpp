/*
 * Renders Markdown into a QTextDocument and inspects the blocks, fragments and formats that
 * result, rather than comparing HTML. The helpers find a piece by its exact text, so a failed
 * lookup also shows text that was split or merged differently. Most tests render through the
 * fixture, often several times into the same document, and so rely on each render replacing the
 * previous content.
 */
#include "platform/markdown/MarkdownRenderer.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

using markdown::MarkdownRenderer;

namespace {

struct Fragment {
    QString text;
    QTextCharFormat format;
};

// Flattens the document into runs of uniform formatting in reading order, so a change of format
// within a line starts a new entry.
std::vector<Fragment> fragments(const QTextDocument &document)
{
    std::vector<Fragment> result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            result.push_back({it.fragment().text(), it.fragment().charFormat()});
    return result;
}

// Returns the first run whose whole text matches. A miss records a failure without stopping the
// test, and the empty result lets the following checks run.
Fragment fragment(const QTextDocument &document, const QString &text)
{
    for (const Fragment &f : fragments(document))
        if (f.text == text)
            return f;
    ADD_FAILURE() << "no fragment " << text.toStdString();
    return {};
}

// A miss records a failure and returns an invalid block, whose textList() is null.
QTextBlock blockWithText(const QTextDocument &document, const QString &text)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.text() == text)
            return block;
    ADD_FAILURE() << "no block " << text.toStdString();
    return {};
}

class MarkdownRendererTest : public ::testing::Test {
protected:
    QTextDocument &render(const QString &markdown)
    {
        // A fixed default font keeps sizes independent of the application's font.
        document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        MarkdownRenderer::render(markdown, document);
        return document;
    }
    // Each test gets its own fixture and so a fresh document; within a test it is shared by all
    // render calls.
    QTextDocument document;
};

TEST_F(MarkdownRendererTest, HeadingsGrowWithTheirRank)
{
    // The body font sized in points or in pixels (as the application's are): headings scale it in its unit.
    QFont pixels(QStringLiteral("DejaVu Sans"));
    // A font sized in pixels reports a point size of -1 and the other way round, which is why
    // sizes below are read in whichever unit is set.
    pixels.setPixelSize(16);
    for (const QFont &body : {QFont(QStringLiteral("DejaVu Sans"), 12), pixels}) {
        SCOPED_TRACE(body.toString().toStdString());
        document.clear();
        document.setDefaultFont(body);
        MarkdownRenderer::render("# Big\n\n### Smaller\n\nBody text", document);
        const auto size = [&](const char *text) {
            // A fragment's format carries just the properties set on it, so the rest is filled in
            // from the body font before measuring.
            const QFont font = fragment(document, text).format.font().resolve(body);
            return font.pixelSize() > 0 ? qreal(font.pixelSize()) : font.pointSizeF();
        };
        const qreal bodySize = body.pixelSize() > 0 ? body.pixelSize() : body.pointSizeF();
        EXPECT_EQ(blockWithText(document, "Big").blockFormat().headingLevel(), 1);
        EXPECT_EQ(blockWithText(document, "Smaller").blockFormat().headingLevel(), 3);
        EXPECT_EQ(fragment(document, "Big").format.fontWeight(), QFont::Bold);
        // The order is strict: rank 1 above rank 3, and rank 3 still above the body.
        EXPECT_GT(size("Big"), size("Smaller"));
        EXPECT_GT(size("Smaller"), bodySize);
        EXPECT_EQ(size("Body text"), bodySize);
        EXPECT_EQ(blockWithText(document, "Body text").blockFormat().headingLevel(), 0);
    }
}

TEST_F(MarkdownRendererTest, EmphasisStrongAndCode)
{
    // Two spaces before a newline make a hard break, a bare newline a soft one.
    render("Plain *soft* **firm** ***both*** `code()` end.\nNext line  \nhard break");
    EXPECT_TRUE(fragment(document, "soft").format.fontItalic());
    EXPECT_FALSE(fragment(document, "soft").format.fontWeight() == QFont::Bold);
    EXPECT_EQ(fragment(document, "firm").format.fontWeight(), QFont::Bold);
    EXPECT_TRUE(fragment(document, "both").format.fontItalic());
    EXPECT_EQ(fragment(document, "both").format.fontWeight(), QFont::Bold);
    // The first family in the list is the one the text is meant to be shown in, and it must be the
    // system's fixed-width font.
    EXPECT_EQ(fragment(document, "code()").format.fontFamilies().toStringList().value(0),
              QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    // A soft break is a space, a hard break a new line within the paragraph.
    EXPECT_TRUE(document.toRawText().contains(QString("end. Next line") + QChar::LineSeparator + "hard break"));
}

TEST_F(MarkdownRendererTest, CodeBlocksKeepTheirLines)
{
    render("```cpp\nint main()\n{\n    return 0;\n}\n```\n\nAfter");
    const QTextBlock code = document.begin();
    EXPECT_TRUE(code.blockFormat().nonBreakableLines());
    // The code block is a single text block: its four lines are joined by line separators,
    // indentation is kept, and the newline before the closing fence adds no empty line.
    EXPECT_EQ(code.text(), QStringList({"int main()", "{", "    return 0;", "}"}).join(QChar::LineSeparator));
    // The no-wrap setting must end with the code block, or ordinary paragraphs would stop
    // wrapping.
    EXPECT_FALSE(blockWithText(document, "After").blockFormat().nonBreakableLines());
}

TEST_F(MarkdownRendererTest, ListsNestAndNumber)
{
    // The nested items sit two spaces in, under "two". The last list starts at 3 and uses a
    // parenthesis, both of which must show up in the text.
    render("- one\n- two\n  1. inner\n  2. second\n- three\n\n3) third\n4) fourth\n");
    const QTextList *outer = blockWithText(document, "one").textList();
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->format().style(), QTextListFormat::ListDisc);
    // The nested items do not count towards the outer list: one, two and three make 3.
    EXPECT_EQ(outer->count(), 3);
    // The item after the nested list must rejoin the same list object rather than start a new one.
    EXPECT_EQ(blockWithText(document, "three").textList(), outer);

    // Ordered items carry their own numbers, from the list's start.
    const QTextBlock inner = blockWithText(document, "1. inner");
    // An ordered item is a plain indented block with its number as text, so it belongs to no
    // QTextList.
    EXPECT_EQ(inner.textList(), nullptr);
    EXPECT_GT(inner.blockFormat().indent(), outer->format().indent());
    EXPECT_TRUE(blockWithText(document, "2. second").isValid());
    EXPECT_TRUE(blockWithText(document, "3) third").isValid());
    EXPECT_TRUE(blockWithText(document, "4) fourth").isValid());

    render("- a\n\n  continued\n- b");
    // A second paragraph of an item is indented like the item but is not a list member, otherwise
    // it would get a bullet of its own.
    EXPECT_EQ(blockWithText(document, "continued").textList(), nullptr);
    EXPECT_EQ(blockWithText(document, "continued").blockFormat().indent(), 1);
    EXPECT_EQ(blockWithText(document, "b").textList()->count(), 2);
}

TEST_F(MarkdownRendererTest, EmptyItemsKeepTheirMarkAndTheTextAfterThem)
{
    // An item without content, last in its list, right before a paragraph.
    render("-\n\nAfter the list");
    // The empty item must keep a block of its own. If the next paragraph reused that block, its
    // text would appear behind the bullet.
    const QTextBlock bullet = document.begin();
    ASSERT_NE(bullet.textList(), nullptr);
    EXPECT_TRUE(bullet.text().isEmpty());
    const QTextBlock after = blockWithText(document, "After the list");
    EXPECT_EQ(after.textList(), nullptr);
    EXPECT_EQ(after.blockFormat().indent(), 0);

    // The same with an ordered item: its number, then the paragraph outside the list.
    render("1.\n\nx\n");
    // The number and its trailing space are present even though no content follows.
    EXPECT_EQ(document.begin().text(), QStringLiteral("1. "));
    EXPECT_EQ(blockWithText(document, "x").blockFormat().indent(), 0);

    // Three neighbours in a row: an empty numbered item, a filled one, then an empty bullet that
    // opens a different list just before a heading.
    render("1.\n2. two\n-\n\n# Heading");
    EXPECT_TRUE(blockWithText(document, "1. ").isValid());
    EXPECT_TRUE(blockWithText(document, "2. two").isValid());
    // An empty block has no text to search for, so it is reached from the block before it.
    const QTextBlock emptyBullet = blockWithText(document, "2. two").next();
    ASSERT_NE(emptyBullet.textList(), nullptr);
    EXPECT_TRUE(emptyBullet.text().isEmpty());
    EXPECT_EQ(blockWithText(document, "Heading").blockFormat().headingLevel(), 1);

    render("- a\n-\n- c");
    // The empty middle item counts and does not split the list in two.
    EXPECT_EQ(blockWithText(document, "a").textList()->count(), 3);
}

TEST_F(MarkdownRendererTest, LinksBecomeAnchors)
{
    render("See [the site](https://example.com/a?b=1), [mail](mailto:team@example.com) and <https://example.org>.");
    EXPECT_EQ(fragment(document, "the site").format.anchorHref(), "https://example.com/a?b=1");
    EXPECT_TRUE(fragment(document, "the site").format.isAnchor());
    EXPECT_EQ(fragment(document, "mail").format.anchorHref(), "mailto:team@example.com");
    // An address in angle brackets serves as both the text and the target.
    EXPECT_EQ(fragment(document, "https://example.org").format.anchorHref(), "https://example.org");
}

TEST_F(MarkdownRendererTest, ScriptsAndUnsafeLinksDoNotSurvive)
{
    // Covers raw HTML as a block and inline, schemes in mixed case, a relative path, and a tag
    // inside an image description.
    render("Before\n\n<script>alert('block')</script>\n\nInline <script>alert('inline')</script> <b>bold</b> text\n\n"
           "[run](javascript:alert(1)) [Run](JaVaScRiPt:alert(2)) [file](file:///etc/passwd) "
           "[data](data:text/html;base64,PHNjcmlwdD4=) [vb](vbscript:msgbox) [rel](/local/path)\n\n"
           "![picture <script>](https://example.com/x.png)");
    const QString text = document.toPlainText();
    // Searched without regard to case over the whole text, so neither a tag nor a link target such
    // as the mixed-case one may leak into what is shown.
    EXPECT_FALSE(text.contains("script", Qt::CaseInsensitive)) << text.toStdString();
    // The content between script tags must go as well, whereas the b tags are dropped and their
    // word stays.
    EXPECT_FALSE(text.contains("alert")) << text.toStdString();
    EXPECT_FALSE(text.contains("<b>"));
    EXPECT_TRUE(text.contains("bold text"));
    for (const Fragment &f : fragments(document))
        EXPECT_FALSE(f.format.isAnchor()) << f.text.toStdString() << " -> " << f.format.anchorHref().toStdString();
    // The unsafe links keep their words, and an image its description.
    EXPECT_TRUE(text.contains("run Run file data vb rel"));
    EXPECT_TRUE(text.contains("picture"));
    EXPECT_FALSE(document.toHtml().contains("img"));
}

TEST_F(MarkdownRendererTest, QuotesAndRules)
{
    render("> quoted\n>> deeper\n\n---\n\nafter");
    EXPECT_GT(blockWithText(document, "quoted").blockFormat().leftMargin(), 0);
    // Each level of quoting adds to the margin of the one around it.
    EXPECT_GT(blockWithText(document, "deeper").blockFormat().leftMargin(),
              blockWithText(document, "quoted").blockFormat().leftMargin());
    bool rule = false;
    // A rule is recognised by a block property, not by text, so the blocks are scanned for it.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        rule |= block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    EXPECT_TRUE(rule);
    // The quote's margin must not carry over to later paragraphs.
    EXPECT_EQ(blockWithText(document, "after").blockFormat().leftMargin(), 0);
}

TEST_F(MarkdownRendererTest, AnyTextGivesADocument)
{
    render("");
    EXPECT_TRUE(document.isEmpty());
    // Very deep quoting and thousands of unclosed brackets and asterisks must still finish and
    // keep the readable word.
    render(QString(20000, '>') + " deep\n" + QString(5000, '[') + QString(5000, '*'));
    EXPECT_TRUE(document.toPlainText().contains("deep"));
    // The last character takes four bytes in UTF-8 and a surrogate pair in a QString, so it would
    // show up damage from cutting text by code unit.
    render(QString::fromUtf8("Grüße \xF0\x9F\x8F\xA0"));
    EXPECT_EQ(document.toPlainText(), QString::fromUtf8("Grüße \xF0\x9F\x8F\xA0"));
    render("second render replaces the first");
    EXPECT_EQ(document.toPlainText(), "second render replaces the first");
}

} // namespace
