#include "ui-kit/PDFKitView.h"

#include "platform/http/HttpTransport.h"
#include "platform/http/WebUrl.h"
#include "platform/image/ImageCache.h"

#include <QPdfPageRenderer>
#include <QPdfView>
#include <QPointer>
#include <QVBoxLayout>

#include <optional>

namespace {

std::optional<imaging::ImageCache> &servedFiles()
{
    static std::optional<imaging::ImageCache> files;
    return files;
}

} // namespace

PDFKitView::PDFKitView(const QUrl &url, QWidget *parent) : QWidget(parent), view_(std::make_unique<QPdfView>(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_.get());
    view_->setPageMode(QPdfView::PageMode::MultiPage);
    view_->setZoomMode(QPdfView::ZoomMode::FitInView);
    view_->setDocument(&document_);
    // The view paints its whole viewport itself. Filled too, the viewport would count as covering what lies
    // beneath, and a clip set on this widget would leave its cut corners unpainted.
    view_->viewport()->setAutoFillBackground(false);
    connect(&document_, &QPdfDocument::statusChanged, this, [this](QPdfDocument::Status status) {
        if (status == QPdfDocument::Status::Ready || status == QPdfDocument::Status::Error)
            finish();
    });
    setUrl(url);
}

void PDFKitView::serveOnlyFrom(const QString &folder)
{
    servedFiles() = imaging::ImageCache(folder);
}

PDFKitView::~PDFKitView()
{
    // The view's page renderer stops its render thread when destroyed but never deletes it. Made
    // single-threaded, it stops, joins and deletes the thread here, while the document still lives.
    if (auto *renderer = view_->findChild<QPdfPageRenderer *>(QString(), Qt::FindDirectChildrenOnly))
        renderer->setRenderMode(QPdfPageRenderer::RenderMode::SingleThreaded);
}

void PDFKitView::setUrl(const QUrl &url)
{
    if (url == url_ && generation_ != 0)
        return;
    url_ = url;
    load();
}

void PDFKitView::load()
{
    const auto generation = ++generation_;
    document_.close();
    buffer_.close();
    buffer_.setData(QByteArray());

    if (url_.isLocalFile()) {
        // Reports Ready or Error through statusChanged before returning.
        document_.load(url_.toLocalFile());
        return;
    }
    if (!http::isWebURL(url_)) {
        finish();
        return;
    }
    if (const auto &files = servedFiles()) {
        if (const std::optional<QByteArray> bytes = files->read(url_))
            showBytes(*bytes);
        else
            finish();
        return;
    }
    http::Request request;
    request.request = QNetworkRequest(url_);
    http::Transport::send(std::move(request), [self = QPointer<PDFKitView>(this), generation](http::Reply reply) {
        // A reply for a URL replaced in the meantime is dropped.
        if (!self || self->generation_ != generation)
            return;
        if (reply.isSuccess())
            self->showBytes(reply.body);
        else
            self->finish();
    });
}

void PDFKitView::showBytes(const QByteArray &bytes)
{
    buffer_.setData(bytes);
    buffer_.open(QIODevice::ReadOnly);
    document_.load(&buffer_);
}

void PDFKitView::finish()
{
    Q_EMIT documentChanged();
}

#include "moc_PDFKitView.cpp"
