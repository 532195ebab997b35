/*
 * Shows one remote image and, once it has arrived, lets the user share it or print its address.
 * Both constructors end in setUp, which wires the loader's signal and starts the load. image_ is
 * the state the rest depends on: while it is null, the child fills the view, there is no menu, and
 * sharing and printing do nothing.
 */
#include "widgets/ShareImageView.h"

#include "widgets/ShareEngine.h"

#include "platform/image/RemoteImage.h"
#include "platform/runtime/ConsoleLog.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/FormControls.h"
#include "ui-kit/GlobalLayout.h"

#include <QContextMenuEvent>
#include <QMenu>

ShareImageView::ShareImageView(const QUrl &url, ShareEngine &engine, QWidget *parent)
    : QWidget(parent), url_(url), engine_(engine), remote_(new imaging::RemoteImage(this))
{
    setUp();
}

ShareImageView::ShareImageView(const QUrl &url, ShareEngine &engine, imaging::RemoteImageLoader &loader,
                               QWidget *parent)
    : QWidget(parent), url_(url), engine_(engine), remote_(new imaging::RemoteImage(loader, this))
{
    setUp();
}

void ShareImageView::setUp()
{
    remote_->setContentMode(imaging::RemoteImage::ContentMode::fit);
    // The picture shared is the file's, not the one decoded for the view.
    remote_->setKeepsFullResolution(true);
    ClipEffect::apply(*remote_, globalCornerRadius);
    // Connected before setUrl, so that a load finishing at once is not missed. image_ is set first
    // because the placement and the size hint read it, and loaded goes out last, when listeners
    // can already use image().
    connect(remote_, &imaging::RemoteImage::loaded, this, [this](const QImage &image) {
        image_ = image;
        placeImage();
        updateGeometry();
        Q_EMIT loaded();
    });
    remote_->setUrl(url_);
    placeImage();
}

QSize ShareImageView::sizeHint() const
{
    // 320 by 240 stands in until the image is there. After that the longer side becomes 480, for
    // small pictures too: 1000 by 500 and 100 by 50 both give 480 by 240.
    return image_.isNull() ? QSize(320, 240) : image_.size().scaled(480, 480, Qt::KeepAspectRatio);
}

void ShareImageView::placeImage()
{
    if (image_.isNull()) {
        remote_->setGeometry(rect());
        return;
    }
    // In a 300 by 300 view, a 600 by 300 picture gets 300 by 150, starting 75 below the top.
    QRect fitted(QPoint(), image_.size().scaled(size(), Qt::KeepAspectRatio));
    fitted.moveCenter(rect().center());
    remote_->setGeometry(fitted);
}

void ShareImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeImage();
}

QMenu *ShareImageView::createContextMenu(QWidget *parent)
{
    if (image_.isNull())
        return nullptr;
    auto *menu = new QMenu(parent);
    menu->addAction(
        form_controls::symbolIcon(QStringLiteral("square.and.arrow.up"), palette().color(QPalette::WindowText)),
        tr("Share"), this, &ShareImageView::shareImage);
    menu->addAction(tr("Print URL"), this, &ShareImageView::printURL);
    return menu;
}

void ShareImageView::contextMenuEvent(QContextMenuEvent *event)
{
    if (QMenu *menu = createContextMenu(this)) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

void ShareImageView::shareImage()
{
    if (!image_.isNull())
        engine_.share({ShareImage{image_}});
}

void ShareImageView::printURL() const
{
    if (!image_.isNull())
        consoleLine(url_.toString(QUrl::FullyEncoded));
}

#include "moc_ShareImageView.cpp"
