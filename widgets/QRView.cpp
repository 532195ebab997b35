/*
 * Draws a QR code and offers it for saving and sharing. Two caches feed the painting: codeImage
 * renders the code again when the accent has changed, and paintEvent keeps a copy scaled to the
 * widget. Sharing hands over the image as drawn, on transparency, while downloading renders a
 * separate one through qrfile once a folder is chosen. Both go through the engine, which has to
 * outlive the view.
 */
#include "widgets/QRView.h"

#include "widgets/QRCodeFile.h"
#include "widgets/ShareEngine.h"

#include "platform/image/QrCode.h"
#include "ui-kit/FormControls.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

QRView::QRView(QString string, ShareEngine &engine, QWidget *parent)
    : QWidget(parent), string_(std::move(string)), engine_(engine)
{
}

QColor QRView::accent() const
{
    return palette().color(QPalette::Highlight);
}

QImage QRView::codeImage() const
{
    const QColor color = accent();
    // codeAccent_ starts out invalid and differs from a palette colour, so the first call renders.
    // A null result is kept as well: a text that cannot be encoded is not tried again until the
    // accent changes.
    if (color != codeAccent_) {
        code_ = imaging::QrCode::image(string_, color, Qt::transparent, qrfile::moduleSize);
        codeAccent_ = color;
    }
    return code_;
}

void QRView::paintEvent(QPaintEvent *)
{
    const QImage code = codeImage();
    if (code.isNull())
        return;
    // Fitted, with sharp module edges; the scaled copy is kept until the code or the size changes.
    const qreal ratio = devicePixelRatioF();
    // Counted in device pixels: a 220 by 220 widget at ratio 2 gets a 440 by 440 copy, which the
    // ratio set on it brings back to 220 when drawn.
    const QSize target = (QSizeF(code.size()).scaled(QSizeF(size()) * ratio, Qt::KeepAspectRatio)).toSize();
    if (shown_.isNull() || shown_.size() != target || shownKey_ != code.cacheKey()) {
        shown_ = code.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        shown_.setDevicePixelRatio(ratio);
        shownKey_ = code.cacheKey();
    }
    QRectF place(QPointF(), QSizeF(target) / ratio);
    place.moveCenter(QRectF(rect()).center());
    QPainter(this).drawImage(place.topLeft(), shown_);
}

void QRView::changeEvent(QEvent *event)
{
    // A repaint is enough, because codeImage compares the accent itself.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

QMenu *QRView::createContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const QColor iconColor = palette().color(QPalette::WindowText);
    menu->addAction(form_controls::symbolIcon(QStringLiteral("square.and.arrow.down"), iconColor), tr("Download Image"),
                    this, &QRView::downloadImage);
    menu->addAction(form_controls::symbolIcon(QStringLiteral("square.and.arrow.up"), iconColor), tr("Share Image"),
                    this, &QRView::shareImage);
    return menu;
}

void QRView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createContextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup returns at once, so the menu lives on the heap and deletes itself when it closes.
    menu->popup(event->globalPos());
}

// The completion holds copies of the text and colour but a reference to the engine, which must
// still exist when the user chooses.
void QRView::downloadImage()
{
    // The text and colour of now: the view may be gone when the user has chosen.
    engine_.setFilePicker(FilePickerEvent::showFilePicker(
        OrvFileType::Kind::folder, std::nullopt,
        [text = string_, color = accent(), &engine = engine_](const QList<QUrl> &folders) {
            if (folders.isEmpty())
                return;
            const auto result = qrfile::save(text, color, folders.first().toLocalFile());
            if (result.problem.isEmpty())
                return;
            engine.notify(NotificationItem{
                tr("Download Failed"),
                tr("The QR code could not be saved to %1.\n%2").arg(folders.first().toLocalFile(), result.problem),
                QStringLiteral("exclamationmark.octagon.fill"),
                QColor(255, 59, 48),
                NotificationItem::NotificationType::error,
                {}});
        }));
}

void QRView::shareImage()
{
    engine_.share({ShareImage{codeImage()}});
}

#include "moc_QRView.cpp"
