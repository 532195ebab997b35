/*
 * Runs a window-modal sheet around one replaceable content widget, with a backdrop kept at the
 * sheet's size and beneath it. Escape and the window's close button are checked against
 * dismissible_, while closeSheet() raises closing_ first so that its own closing is let through.
 */
#include "client-ui/SheetDialog.h"

#include "ui-kit/BlurView.h"

#include <QCloseEvent>
#include <QVBoxLayout>

SheetDialog::SheetDialog(QWidget *content, bool dismissible, QWidget *parent)
    : QDialog(parent, Qt::Sheet), backdrop_(new BlurView(this)), dismissible_(dismissible)
{
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setContent(content);
}

void SheetDialog::setContent(QWidget *content)
{
    if (content_) {
        layout()->removeWidget(content_);
        // Deletion is deferred, so content may be replaced from one of its own signal handlers.
        content_->deleteLater();
    }
    content_ = content;
    layout()->addWidget(content_);
    content_->show();
}

void SheetDialog::closeSheet()
{
    closing_ = true;
    done(QDialog::Accepted);
    deleteLater();
}

void SheetDialog::reject()
{
    if (dismissible_)
        QDialog::reject();
}

void SheetDialog::closeEvent(QCloseEvent *event)
{
    if (dismissible_ || closing_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void SheetDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    backdrop_->setGeometry(rect());
    backdrop_->lower();
}

#include "moc_SheetDialog.cpp"
