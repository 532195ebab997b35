#pragma once

#include <QScrollArea>

class InterfaceEngine;

namespace markdown {
class MarkdownTextView;
}

// A page of Markdown text in a page column that scrolls vertically. http(s) links open in the in-app
// browser, mailto links in the mail client; other links do nothing.
class MarkdownView : public QScrollArea {
    Q_OBJECT
public:
    // The text is parsed once, here.
    MarkdownView(const QString &string, InterfaceEngine &engine, QWidget *parent = nullptr);

    markdown::MarkdownTextView *textView() const { return text_; }
    // What a clicked link does.
    void openLink(const QUrl &url);

    // Space below the text.
    static constexpr int bottomPadding = 40;

private:
    InterfaceEngine &engine_;
    markdown::MarkdownTextView *text_;
};
