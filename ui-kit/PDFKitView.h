#pragma once

#include <QBuffer>
#include <QPdfDocument>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <memory>

class QPdfView;

// Shows one PDF document, every page scaled to fit the view. A local file opens at once; an http or
// https document is downloaded first, without blocking. Any other scheme, a failed download or a
// document that cannot be read leaves the view empty. A new URL loads the new document.
class PDFKitView : public QWidget {
    Q_OBJECT
public:
    explicit PDFKitView(const QUrl &url = {}, QWidget *parent = nullptr);
    ~PDFKitView() override;

    // From then on every view reads http and https documents from folder alone, under the names the
    // image cache gives their addresses, and never asks the network (preview mode's samples).
    static void serveOnlyFrom(const QString &folder);

    const QUrl &url() const { return url_; }
    void setUrl(const QUrl &url);

    // 0 while nothing is shown.
    int pageCount() const { return document_.pageCount(); }
    const QPdfDocument &document() const { return document_; }
    QPdfView &pdfView() const { return *view_; }

Q_SIGNALS:
    // The document was shown or, for a location that cannot be opened, left empty.
    void documentChanged();

private:
    void load();
    void showBytes(const QByteArray &bytes);
    void finish();

    QUrl url_;
    std::uint64_t generation_ = 0;
    // Destroyed bottom-up, after the destructor has stopped the render thread: the view goes before
    // the document it draws, and the document before the buffer it reads from.
    QBuffer buffer_;
    QPdfDocument document_;
    std::unique_ptr<QPdfView> view_;
};
