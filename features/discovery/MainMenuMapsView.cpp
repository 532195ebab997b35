/*
 * Stacks a corner mask over a map search and holds the search hidden until the pane is both
 * visible and enabled. Show and enabled-change events both lead to putMapOnScreen(), so the two
 * conditions may be met in either order. Widgets start out enabled, so a container that wants the
 * map held back must disable the pane before showing it.
 */
#include "features/discovery/MainMenuMapsView.h"

#include "features/discovery/GeoSearchResultsView.h"

#include "ui-kit/AppPalette.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/Shapes.h"

#include <QEvent>
#include <QPainter>
#include <QStackedLayout>

namespace {

// Rounds the pane's corners by painting the window's background outside them: cheaper than clipping
// the whole map on every frame of a pan.
class CornerMask : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainterPath outside;
        outside.addRect(rect());
        outside = outside.subtracted(kit::continuousRoundedRect(rect(), globalCornerRadius));
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(outside, app_palette::bgOff().resolved(ColorSchemeProvider::shared().scheme()));
    }
};

} // namespace

MainMenuMapsView::MainMenuMapsView(Network &network, QWidget *parent)
    : MainMenuMapsView(new GeoSearchResultsView(network), parent)
{
}

MainMenuMapsView::MainMenuMapsView(GeoSearchResultsView *search, QWidget *parent) : QWidget(parent), search_(search)
{
    auto *stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackAll);
    // The layout makes the search a child of the pane, which then owns it.
    stack->addWidget(search_);
    auto *mask = new CornerMask;
    // The mask covers the whole map, so without this it would take the clicks and drags meant for
    // it.
    mask->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, mask, qOverload<>(&QWidget::update));
    stack->addWidget(mask);
    mask->raise();
    // An explicit hide keeps the search hidden when the pane itself is shown.
    search_->hide();
}

void MainMenuMapsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    putMapOnScreen();
}

void MainMenuMapsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        putMapOnScreen();
}

void MainMenuMapsView::putMapOnScreen()
{
    // isHidden() reports only an explicit hide, so after the first show() this stays false, even
    // while the pane is out of sight.
    if (isEnabled() && isVisible() && search_->isHidden())
        search_->show();
}

#include "moc_MainMenuMapsView.cpp"
