#pragma once

#include <QString>
#include <QUrl>

class QTextDocument;

namespace markdown {

// Lays CommonMark text out in a QTextDocument: headings, paragraphs, emphasis, strong, inline code, code
// blocks, block quotes, nested lists, rules and links. Parsing is cmark's safe mode: raw HTML is dropped,
// and only http, https and mailto links become anchors (others keep their text, unlinked). Images are
// not fetched; their description stands in their place. Sizes follow the document's default font.
class MarkdownRenderer {
public:
    static void render(const QString &markdown, QTextDocument &document);
    static bool isSafeLink(const QUrl &url);
};

} // namespace markdown
