/*
 * Wraps the content in a layout, which makes this view its parent, and puts the redaction on the
 * content itself rather than on the wrapper.
 */
#include "widgets/loading/SkeletonView.h"

#include "widgets/loading/RedactionEffect.h"
#include "ui-kit/Shimmer.h"

#include <QVBoxLayout>

SkeletonView::SkeletonView(QWidget *content, QWidget *parent) : QWidget(parent), content_(content)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
    content_->setGraphicsEffect(new RedactionEffect(*content_));
    // A page built from a sample record must not be acted on.
    setEnabled(false);
    // Disabling reaches the children as well, and the mouse attribute makes the whole subtree
    // invisible to clicks.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SkeletonView::setShimmering(bool shimmering)
{
    Shimmer::apply(*this, shimmering, 1.5, false);
}

#include "moc_SkeletonView.cpp"
