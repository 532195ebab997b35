/*
 * Renders Markdown into a QTextDocument: cmark parses the text into a tree, and Writer walks that
 * tree, inserting blocks and text through a single cursor. Nesting lives in Writer's own state: a
 * stack of character formats, a stack of open lists and a quote depth, which enter() extends and
 * exit() takes back. Block nodes go through paragraphFormat() and then startBlock(), which also
 * gives a list item its bullet or number. isSafeLink() decides which links become clickable.
 */
#include "platform/markdown/MarkdownRenderer.h"

#include "platform/http/WebUrl.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cmark.h>

#include <memory>
#include <optional>
#include <vector>

namespace markdown {

namespace {

// Indexed by heading level minus one: with a 10-point body font, a level 2 heading is 16 points.
constexpr qreal headingScale[] = {2.0, 1.6, 1.3, 1.15, 1.0, 0.9};
constexpr qreal paragraphSpacing = 8;
constexpr qreal quoteIndent = 24;
constexpr qreal indentWidth = 24;

// cmark returns null for a node without literal text, which becomes an empty string here.
QString literal(cmark_node *node)
{
    const char *text = cmark_node_get_literal(node);
    return text ? QString::fromUtf8(text) : QString();
}

// The text colour at an alpha of 24 out of 255 gives a faint tint that suits light and dark
// palettes alike.
QColor subtleBackground()
{
    QColor colour = QGuiApplication::palette().color(QPalette::Text);
    colour.setAlpha(24);
    return colour;
}

// Walks cmark's tree with its iterator (no recursion, so deep nesting cannot exhaust the stack) and
// writes each node through one cursor.
class Writer {
public:
    explicit Writer(QTextDocument &document) : document_(document), cursor_(&document)
    {
        // The base format stays at the bottom for the whole walk, so front() and back() are valid
        // throughout.
        formats_.push_back(QTextCharFormat());
    }

    void write(cmark_node *root)
    {
        const std::unique_ptr<cmark_iter, decltype(&cmark_iter_free)> iter(cmark_iter_new(root), &cmark_iter_free);
        // cmark reports both enter and exit for nodes that can have children, but only enter for
        // leaves such as text, code and breaks. A format may therefore be pushed only for node
        // types that also get an exit to pop it.
        for (cmark_event_type event; (event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
            cmark_node *node = cmark_iter_get_node(iter.get());
            if (event == CMARK_EVENT_ENTER)
                enter(node);
            else
                exit(node);
        }
    }

private:
    // One open list. An ordered list uses nextNumber and delimiter and has no QTextList; a bullet
    // list leaves nextNumber empty and gets its QTextList with its first item.
    struct ListState {
        QTextListFormat format;
        QTextList *list = nullptr;     // bullet lists
        std::optional<int> nextNumber; // ordered lists
        QChar delimiter;
    };

    void enter(cmark_node *node)
    {
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_PARAGRAPH:
            startBlock(paragraphFormat());
            break;
        case CMARK_NODE_HEADING: {
            // Keeps level - 1 a valid index into headingScale.
            const int level = std::clamp(cmark_node_get_heading_level(node), 1, 6);
            QTextBlockFormat block = paragraphFormat();
            block.setHeadingLevel(level);
            block.setTopMargin(paragraphSpacing * 1.5);
            startBlock(block);
            // Pushed after the block has started, so an ordered item's number in front of the
            // heading is not enlarged. exit() pops it.
            QTextCharFormat heading = formats_.back();
            heading.setFontWeight(QFont::Bold);
            scaleFontSize(heading, headingScale[level - 1]);
            formats_.push_back(heading);
            break;
        }
        case CMARK_NODE_CODE_BLOCK: {
            QTextBlockFormat block = paragraphFormat();
            block.setBackground(subtleBackground());
            block.setNonBreakableLines(true);
            startBlock(block);
            // One block, so the background runs unbroken from the first line to the last.
            QString code = literal(node);
            // cmark ends the code with a newline, which would show as an empty last line.
            if (code.endsWith(QLatin1Char('\n')))
                code.chop(1);
            QTextCharFormat format = monospace();
            // Left in place, the translucent tint would be painted twice behind the text and look
            // darker than the rest of the block.
            format.clearBackground(); // the block has one
            cursor_.insertText(code.replace(QLatin1Char('\n'), QChar::LineSeparator), format);
            break;
        }
        case CMARK_NODE_THEMATIC_BREAK: {
            QTextBlockFormat rule = paragraphFormat();
            rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                             QTextLength(QTextLength::PercentageLength, 100));
            startBlock(rule);
            break;
        }
        case CMARK_NODE_BLOCK_QUOTE:
            // The depth sets the left margin of the blocks inside, 24 for each level, so a quote
            // within a quote starts at 48. The colour travels separately on the format stack.
            ++quoteDepth_;
            pushFormat([](QTextCharFormat &f) {
                f.setForeground(QGuiApplication::palette().color(QPalette::PlaceholderText));
            });
            break;
        case CMARK_NODE_LIST: {
            ListState state;
            // Taken before this list is pushed: an outermost list gets indent 1, a list inside it
            // 2.
            state.format.setIndent(int(lists_.size()) + 1);
            if (cmark_node_get_list_type(node) == CMARK_ORDERED_LIST) {
                // Qt 6.4 lists cannot start at another number than 1, so ordered items carry their number.
                state.nextNumber = cmark_node_get_list_start(node);
                state.delimiter = cmark_node_get_list_delim(node) == CMARK_PAREN_DELIM ? QLatin1Char(')')
                                                                                       : QLatin1Char('.');
            } else {
                static constexpr QTextListFormat::Style bullets[] = {
                    QTextListFormat::ListDisc, QTextListFormat::ListCircle, QTextListFormat::ListSquare};
                // The style follows the depth and repeats: disc, circle, square, then disc again
                // at the fourth level.
                state.format.setStyle(bullets[lists_.size() % 3]);
            }
            lists_.push_back(state);
            break;
        }
        case CMARK_NODE_ITEM:
            // Nothing is written yet; the item's first block picks the flag up in startBlock(),
            // and exit() handles an item that had none.
            itemStarting_ = true;
            break;
        case CMARK_NODE_TEXT:
            if (!insideScript_)
                cursor_.insertText(literal(node), formats_.back());
            break;
        case CMARK_NODE_HTML_INLINE:
            // Tags are dropped; so is the text between an inline script or style tag and its end tag.
            noteInlineTag(literal(node));
            break;
        case CMARK_NODE_CODE:
            cursor_.insertText(literal(node), monospace());
            break;
        case CMARK_NODE_SOFTBREAK:
            // A line end within a paragraph only separates words, so the text is free to wrap
            // elsewhere.
            cursor_.insertText(QStringLiteral(" "), formats_.back());
            break;
        case CMARK_NODE_LINEBREAK:
            // A line separator breaks the line but stays in the same block, so no paragraph
            // spacing or list marker appears.
            cursor_.insertText(QString(QChar::LineSeparator), formats_.back());
            break;
        case CMARK_NODE_EMPH:
            pushFormat([](QTextCharFormat &f) { f.setFontItalic(true); });
            break;
        case CMARK_NODE_STRONG:
            pushFormat([](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); });
            break;
        case CMARK_NODE_LINK: {
            const QUrl url(QString::fromUtf8(cmark_node_get_url(node)), QUrl::StrictMode);
            // A format is pushed even when the link is refused, unchanged in that case, because
            // exit() pops one for every link. The link's text is then shown as ordinary text.
            pushFormat([&url](QTextCharFormat &f) {
                if (!MarkdownRenderer::isSafeLink(url))
                    return;
                f.setAnchor(true);
                f.setAnchorHref(url.toString(QUrl::FullyEncoded));
                f.setForeground(QGuiApplication::palette().color(QPalette::Link));
                f.setFontUnderline(true);
            });
            break;
        }
        case CMARK_NODE_IMAGE:
            // Its children, the description, are written as text.
            pushFormat([](QTextCharFormat &f) { f.setFontItalic(true); });
            break;
        default:
            // Raw HTML, blocks and inline, is dropped.
            break;
        }
    }

    void exit(cmark_node *node)
    {
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_HEADING:
        case CMARK_NODE_EMPH:
        case CMARK_NODE_STRONG:
        case CMARK_NODE_LINK:
        case CMARK_NODE_IMAGE:
            // Each of these types pushed exactly one format in enter(); a type added to one switch
            // must be added to the other.
            formats_.pop_back();
            break;
        case CMARK_NODE_BLOCK_QUOTE:
            --quoteDepth_;
            formats_.pop_back();
            break;
        case CMARK_NODE_PARAGRAPH:
            // A script or style tag left open in a paragraph hides text no further than that
            // paragraph's end.
            insideScript_ = false;
            break;
        case CMARK_NODE_ITEM:
            // An empty item still shows its bullet or number, in a block of its own.
            if (itemStarting_)
                startBlock(paragraphFormat());
            break;
        case CMARK_NODE_LIST:
            lists_.pop_back();
            break;
        default:
            break;
        }
    }

    // Switches insideScript_, which makes enter() skip text nodes. The word boundary lets "<script
    // src=...>" match but not "<scripts>"; other tags leave the flag as it is.
    void noteInlineTag(const QString &tag)
    {
        static const QRegularExpression opening(QStringLiteral("^<(script|style)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression closing(QStringLiteral("^</(script|style)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        if (opening.match(tag).hasMatch())
            insideScript_ = true;
        else if (closing.match(tag).hasMatch())
            insideScript_ = false;
    }

    // Applies change to a copy of the current format, so nested styles add up: strong text inside
    // emphasis is both bold and italic, and popping restores the italic alone.
    template <class Change>
    void pushFormat(Change change)
    {
        QTextCharFormat format = formats_.back();
        change(format);
        formats_.push_back(format);
    }

    // Must be called before startBlock(), which clears itemStarting_. That flag is set only inside
    // a list, so lists_.back() is not reached while lists_ is empty.
    QTextBlockFormat paragraphFormat() const
    {
        QTextBlockFormat block;
        block.setBottomMargin(paragraphSpacing);
        block.setLeftMargin(quoteIndent * quoteDepth_);
        // Ordered items and later paragraphs of any item are indented blocks; a bullet item's first
        // block takes its indent from the list.
        const bool bulletItem = itemStarting_ && !lists_.back().nextNumber;
        if (!lists_.empty() && !bulletItem)
            block.setIndent(lists_.back().format.indent());
        return block;
    }

    // The body font's size times scale, in the unit the body font is sized in (points or pixels).
    void scaleFontSize(QTextCharFormat &format, qreal scale) const
    {
        // A font sized in points reports a pixel size of -1, and the other way round, so only the
        // unit in use can be scaled. Pixels are rounded: 13 * 1.15 = 14.95 gives 15.
        const QFont body = document_.defaultFont();
        if (body.pixelSize() > 0)
            format.setProperty(QTextFormat::FontPixelSize, qRound(body.pixelSize() * scale));
        else
            format.setFontPointSize(body.pointSizeF() * scale);
    }

    QTextCharFormat monospace() const
    {
        // Built on the current format, so code inside a link or strong text keeps those styles.
        QTextCharFormat format = formats_.back();
        format.setFontFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
        format.setBackground(subtleBackground());
        return format;
    }

    void startBlock(const QTextBlockFormat &block)
    {
        // An empty document already holds one block. The first call formats that one, as inserting
        // another would leave a blank line at the top.
        if (firstBlock_) {
            cursor_.setBlockFormat(block);
            cursor_.setBlockCharFormat(formats_.back());
            firstBlock_ = false;
        } else {
            cursor_.insertBlock(block, formats_.back());
        }
        // Only an item's first block gets a marker. An ordered list starting at 3 with parentheses
        // writes "3) " and then "4) ", in the base format, so quote colour or emphasis does not
        // affect the number. The first bullet item creates the QTextList from its block, and later
        // items join it.
        if (itemStarting_) {
            ListState &state = lists_.back();
            if (state.nextNumber)
                cursor_.insertText(QStringLiteral("%1%2 ").arg((*state.nextNumber)++).arg(state.delimiter),
                                   formats_.front());
            else if (state.list)
                state.list->add(cursor_.block());
            else
                state.list = cursor_.createList(state.format);
            // Cleared so that the item's later paragraphs are indented without another marker.
            itemStarting_ = false;
        }
    }

    QTextDocument &document_;
    QTextCursor cursor_;
    // The last entry applies to the text being written.
    std::vector<QTextCharFormat> formats_;
    // The innermost open list is last, and the size is the nesting depth.
    std::vector<ListState> lists_;
    int quoteDepth_ = 0;
    bool firstBlock_ = true;
    bool itemStarting_ = false;
    bool insideScript_ = false;
};

} // namespace

bool MarkdownRenderer::isSafeLink(const QUrl &url)
{
    // QUrl reports the scheme in lower case, so "MAILTO:" is accepted too.
    return http::isWebURL(url) || (url.isValid() && url.scheme() == QLatin1String("mailto"));
}

void MarkdownRenderer::render(const QString &markdown, QTextDocument &document)
{
    // Writer counts on starting with a single empty block.
    document.clear();
    document.setIndentWidth(indentWidth);
    // cmark takes a length in bytes, so the size must come from the UTF-8 form: "é" is one QChar
    // but two bytes.
    const QByteArray text = markdown.toUtf8();
    // Freeing the root frees the whole tree. If parsing yields no tree, the document stays empty.
    const std::unique_ptr<cmark_node, decltype(&cmark_node_free)> root(
        cmark_parse_document(text.constData(), std::size_t(text.size()), CMARK_OPT_SAFE | CMARK_OPT_VALIDATE_UTF8),
        &cmark_node_free);
    if (root)
        Writer(document).write(root.get());
}

} // namespace markdown
