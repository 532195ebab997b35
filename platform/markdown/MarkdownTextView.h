#pragma once

#include <QUrl>
#include <QWidget>

class QTextDocument;

namespace markdown {

// Shows Markdown as formatted, selectable text, as tall as its content for the width it is given (it
// does not scroll itself; put it in a scroll area). A clicked link is reported, never opened, and the
// view loads no resource of any kind.
class MarkdownTextView : public QWidget {
    Q_OBJECT

public:
    explicit MarkdownTextView(QWidget *parent = nullptr);
    ~MarkdownTextView() override;

    void setMarkdown(const QString &markdown);
    const QString &markdown() const { return markdown_; }
    QTextDocument *document() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void linkActivated(const QUrl &url);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Browser;

    struct Measure {
        int width = -1;
        int height = 0;
    };

    Browser *browser_;
    QString markdown_;
    mutable Measure measured_;
};

} // namespace markdown
