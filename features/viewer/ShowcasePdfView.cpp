/*
 * Shows a PDF, a loading indicator or a failure message, one at a time, in the same area. The
 * constructor fails at once on an unusable address; otherwise it makes the document view, whose
 * page count decides the state now and at each later change. There is no layout, so resizeEvent()
 * places the parts.
 */
#include "features/viewer/ShowcasePdfView.h"

#include "widgets/LoadingIndefiniteView.h"

#include "platform/http/WebUrl.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/PDFKitView.h"

#include <QLabel>
#include <QPdfView>

ShowcasePdfView::ShowcasePdfView(const std::optional<QUrl> &url, bool interactive, QWidget *parent)
    : QWidget(parent), message_(new QLabel(tr("No PDF"), this))
{
    message_->setAlignment(Qt::AlignCenter);
    message_->hide();
    // A file or any other scheme never opens (it would read whatever the record names).
    if (!url || !http::isWebURL(*url)) {
        // document_ and loading_ stay null from here on, which is why the other methods test them.
        setState(State::failed);
        return;
    }
    document_ = new PDFKitView(*url, this);
    document_->setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
    if (!interactive) {
        document_->pdfView().setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        document_->pdfView().setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    document_->hide();
    loading_ = new LoadingIndefiniteView(this);
    connect(document_, &PDFKitView::documentChanged, this,
            [this] { setState(document_->pageCount() > 0 ? State::shown : State::failed); });
    // The document may have its pages already; then there is no signal to wait for.
    setState(document_->pageCount() > 0 ? State::shown : State::loading);
}

void ShowcasePdfView::roundCorners(double radius)
{
    ClipEffect::apply(document_ ? static_cast<QWidget &>(document_->pdfView()) : *this, radius);
}

QString ShowcasePdfView::message() const
{
    // isHidden() tells whether the label itself was hidden, so the message is reported even before
    // the window is on screen.
    return message_->isHidden() ? QString() : message_->text();
}

void ShowcasePdfView::setState(State state)
{
    state_ = state;
    message_->setVisible(state == State::failed);
    if (document_)
        document_->setVisible(state == State::shown);
    if (loading_)
        loading_->setVisible(state == State::loading);
    Q_EMIT stateChanged(state);
}

void ShowcasePdfView::resizeEvent(QResizeEvent *)
{
    message_->setGeometry(rect());
    if (document_)
        document_->setGeometry(rect());
    if (loading_) {
        const int side = int(rawValue(Fibonacci::xxxLarge));
        loading_->setGeometry(QRect(0, 0, side, side).translated(rect().center() - QPoint(side / 2, side / 2)));
    }
}

#include "moc_ShowcasePdfView.cpp"
