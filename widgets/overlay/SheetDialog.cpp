/*
 * Runs a sheet's life over its host: the constructor builds it hidden, showEvent() takes the focus
 * and starts filtering the application's events, and finish() closes it for both closeSheet() and
 * reject(). Changes of size, from the host, the content's layout or new content, all end in
 * placeCard().
 */
#include "widgets/overlay/SheetDialog.h"

#include "widgets/overlay/OverlayMetrics.h"
#include "ui-kit/BlurView.h"
#include "ui-kit/ClipEffect.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

SheetDialog::SheetDialog(QWidget *content, bool dismissible, QWidget *host)
    : QWidget(host), card_(new QWidget(this)), backdrop_(new BlurView(card_)), dismissible_(dismissible)
{
    // Shown when its owner shows it, not with a host shown later.
    hide();
    // Clicks beside the card end here, never beneath.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    ClipEffect::apply(*card_, overlay_metrics::sheetCornerRadius);
    auto *layout = new QVBoxLayout(card_);
    layout->setContentsMargins(0, 0, 0, 0);
    // This filter stays while the sheet is hidden, so its size keeps following the host; the one
    // on the application lasts only while it is shown.
    host->installEventFilter(this);
    setGeometry(host->rect());
    setContent(content);
}

SheetDialog *SheetDialog::of(const QObject *object)
{
    for (; object; object = object->parent())
        if (auto *sheet = qobject_cast<const SheetDialog *>(object))
            return const_cast<SheetDialog *>(sheet);
    return nullptr;
}

// Takes a new widget, not the current one, which is scheduled for deletion here. The deletion is
// deferred because the call may come from a handler of the old content itself.
void SheetDialog::setContent(QWidget *content)
{
    if (content_) {
        card_->layout()->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    card_->layout()->addWidget(content_);
    content_->show();
    placeCard();
}

void SheetDialog::closeSheet()
{
    finish(false);
}

void SheetDialog::reject()
{
    if (dismissible_)
        finish(true);
}

void SheetDialog::finish(bool rejected)
{
    // Set before anything is emitted, so a slot that closes the sheet again does nothing.
    if (closed_)
        return;
    closed_ = true;
    // Hiding comes first: hideEvent() drops the application filter, so shortcuts beneath work
    // again by the time the slots run.
    hide();
    if (returnFocus_)
        returnFocus_->setFocus(Qt::OtherFocusReason);
    if (rejected)
        Q_EMIT this->rejected();
    Q_EMIT finished();
    deleteLater();
}

void SheetDialog::placeCard()
{
    // As large as the content asks, within the host less the margin, in the middle.
    const int margin = int(overlay_metrics::sheetMargin);
    // With a margin of 20, a 400 by 300 host leaves 360 by 260: content asking for 500 by 100 gets
    // a card 360 wide. The height is worked out after the width, since wrapped text may need more
    // of it. A host smaller than its margins gives a negative area; max(0, ...) keeps the bounds
    // of clamp() in order.
    const QRect area = rect().marginsRemoved(QMargins(margin, margin, margin, margin));
    const QSize hint = card_->sizeHint().expandedTo(card_->minimumSizeHint());
    const int width = std::clamp(hint.width(), 0, std::max(0, area.width()));
    const int height = card_->hasHeightForWidth()
                           ? std::max(card_->heightForWidth(width), card_->minimumSizeHint().height())
                           : hint.height();
    QRect frame(0, 0, width, std::clamp(height, 0, std::max(0, area.height())));
    frame.moveCenter(area.center());
    card_->setGeometry(frame);
    backdrop_->setGeometry(card_->rect());
    backdrop_->lower();
}

bool SheetDialog::covers(const QObject *object) const
{
    // Objects inside a sheet are exempt, be it this one or another over the same host, so a
    // sheet's own shortcuts keep working.
    if (of(object))
        return false;
    for (; object; object = object->parent())
        if (object == parent())
            return true;
    return false;
}

bool SheetDialog::event(QEvent *event)
{
    // The content's layout changed what it asks for.
    if (event->type() == QEvent::LayoutRequest)
        placeCard();
    return QWidget::event(event);
}

bool SheetDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Serves both filters: the host's resize, and shortcuts on their way to the object that owns
    // them. Returning true swallows the shortcut.
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    else if (event->type() == QEvent::Shortcut && covers(watched))
        return true;
    return QWidget::eventFilter(watched, event);
}

void SheetDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    raise();
    placeCard();
    // Shortcuts reach the application before any widget: they are held back there.
    qApp->installEventFilter(this);
    // Content that already has the focus keeps it, and then there is nothing to give back.
    QWidget *focus = QApplication::focusWidget();
    if (!isAncestorOf(focus)) {
        returnFocus_ = focus;
        setFocus(Qt::OtherFocusReason);
    }
}

void SheetDialog::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

void SheetDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void SheetDialog::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(overlay_metrics::sheetScrimOpacity)));
}

void SheetDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape arrives here when the focused control leaves it unhandled. It is consumed even when
    // reject() does nothing, so it does not travel further.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        reject();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SheetDialog::focusNextPrevChild(bool next)
{
    // Tab goes round the sheet's own controls, in the window's focus order.
    QList<QWidget *> controls;
    // The focus chain is a ring, so the walk ends on coming back to the sheet.
    for (QWidget *w = nextInFocusChain(); w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
            controls.append(w);
    if (controls.isEmpty())
        return true;
    const qsizetype current = controls.indexOf(QApplication::focusWidget());
    const qsizetype count = controls.size();
    // With three controls, Tab from the last gives (2 + 1) % 3 = 0 and Backtab from the first (0 +
    // 2) % 3 = 2. When none of them has the focus, as when the sheet itself holds it, Tab starts
    // at the first and Backtab at the last.
    const qsizetype target = current < 0 ? (next ? 0 : count - 1) : (current + (next ? 1 : count - 1)) % count;
    controls[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

#include "moc_SheetDialog.cpp"
