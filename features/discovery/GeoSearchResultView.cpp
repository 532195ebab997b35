/*
 * Stacks the two buttons of a map pin: a round thumbnail that is there from the start and a card
 * that exists only while it is shown. setCardShown() makes the card anew each time and discards it
 * afterwards, so card_ being null is itself the record that no card is shown. Clicks on either
 * button are passed on as signals, and the owner decides what they do.
 */
#include "features/discovery/GeoSearchResultView.h"

#include "features/discovery/PinThumbnail.h"
#include "features/discovery/SearchResultView.h"

#include "ui-kit/BlurView.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/FormControls.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QApplication>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Both pin buttons: untinted, no background, the style's own shadow.
VaroButtonStyle pinStyle()
{
    return form_controls::actionStyle(QApplication::palette().color(QPalette::WindowText));
}

KitButton *pinButton(QWidget *label)
{
    auto *button = new KitButton(pinStyle());
    auto *layout = new QVBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    return button;
}

// The hit's row inset by xSmall on the blurred backdrop, clipped to small corners.
QWidget *card(const SearchResult &content)
{
    auto *body = new QWidget;
    auto *stack = new QStackedLayout(body);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(new BlurView);
    auto *inset = new QWidget;
    auto *row = new QVBoxLayout(inset);
    const int x = int(rawValue(Fibonacci::xSmall));
    row->setContentsMargins(x, x, x, x);
    row->addWidget(new SearchResultView(content));
    stack->addWidget(inset);
    // In a StackAll layout the first widget added, here the backdrop, is the current one and lies
    // in front, so the row has to be raised above it.
    inset->raise();
    body->setMaximumSize(GeoSearchResultView::maximumWidth, GeoSearchResultView::cardMaximumHeight);
    // The card is the label of a button; letting the mouse through gives the clicks to that
    // button.
    body->setAttribute(Qt::WA_TransparentForMouseEvents);
    ClipEffect::apply(*body, globalSmallCornerRadius);
    return body;
}

} // namespace

// The thumbnail is made from content_, not from the parameter, which has been moved from by then;
// this relies on content_ being declared before thumbnail_.
GeoSearchResultView::GeoSearchResultView(SearchResult content, QWidget *parent)
    : QWidget(parent), content_(std::move(content)),
      thumbnail_(new PinThumbnail(SearchResultView::thumbnailURL(content_), rawValue(Fibonacci::xLarge), pinStyle()))
{
    thumbnail_->setAccessibleName(QString::fromStdString(title(content_)));
    connect(thumbnail_, &QAbstractButton::clicked, this, &GeoSearchResultView::thumbnailClicked);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(defaultSpacing);
    column->addWidget(thumbnail_, 0, Qt::AlignHCenter);
    setMaximumWidth(maximumWidth);
}

KitButton *GeoSearchResultView::thumbnailButton() const
{
    return thumbnail_;
}

bool GeoSearchResultView::hasPicture() const
{
    return thumbnail_->hasPicture();
}

void GeoSearchResultView::setCardShown(bool shown)
{
    // Asking for the state already in force does nothing, so an existing card is kept and never
    // added twice.
    if (shown == (card_ != nullptr))
        return;
    if (!shown) {
        // Later: the card may be the button still delivering its click.
        card_->hide();
        // card_ is cleared at once although the widget lives on until the event loop runs, so a
        // new card can be made in the meantime.
        card_->deleteLater();
        card_ = nullptr;
        return;
    }
    card_ = pinButton(card(content_));
    card_->setAccessibleName(QString::fromStdString(title(content_)));
    connect(card_, &QAbstractButton::clicked, this, &GeoSearchResultView::cardClicked);
    // Index 0 puts the card above the thumbnail. The cast holds because the constructor installs a
    // QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, card_, 0, Qt::AlignHCenter);
}

#include "moc_GeoSearchResultView.cpp"
