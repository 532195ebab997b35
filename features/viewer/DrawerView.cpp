/*
 * Keeps a drawer in step with the hub, which holds the selected mode. A tab click only sets that
 * mode; the hub's change signal then asks for a refresh, as do changes of the network and the
 * showcase loader. refresh works in a fixed order: rebuild the tabs if the record came or went,
 * restyle them if the selection moved, bring the sheet and its page in line, and lay everything
 * out. The layout ends by setting the widget's mask, which has to match the tab bar and the sheet
 * whenever either moves.
 */
#include "features/viewer/DrawerView.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "widgets/media/IndicatorBar.h"
#include "widgets/BottomSheetView.h"

#include "ui-kit/AppPalette.h"
#include "ui-kit/BlurView.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/Shapes.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// How one tab looks. art decides whether the icon names are handed to setArt or to setSymbol; name
// is the untranslated source text, passed through tr when the button is made.
struct TabLook {
    Spatial::Mode mode;
    const char *name;
    const char *icon;
    const char *selectedIcon;
    bool art;
};

// In the order of the tab bar; the showcase tab exists only while there is a record.
constexpr TabLook tabLooks[] = {
    {Spatial::Mode::showcase, QT_TRANSLATE_NOOP("DrawerView", "Showcase"), "house", "house.fill", false},
    {Spatial::Mode::tour, QT_TRANSLATE_NOOP("DrawerView", "Tour"), "Waypoint", "Waypoint", true},
    {Spatial::Mode::paint, QT_TRANSLATE_NOOP("DrawerView", "Paint"), "paintbrush.fill", "paintbrush.fill", false},
    {Spatial::Mode::furnish, QT_TRANSLATE_NOOP("DrawerView", "Furnish"), "cube.fill", "cube.fill", false},
    {Spatial::Mode::environment, QT_TRANSLATE_NOOP("DrawerView", "Environment"), "sun.dust", "sun.dust.fill", false},
    {Spatial::Mode::camera, QT_TRANSLATE_NOOP("DrawerView", "Camera"), "camera", "camera.fill", false},
};

// The colour is resolved for the scheme of the moment and fixed in the style, which is why a
// scheme change has to run styleTabs again.
VaroButtonStyle tabStyle(bool selected)
{
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    const QColor accent = (selected ? app_palette::blueAccent() : app_palette::hierarchyLow()).resolved(scheme);
    return VaroButtonStyle({.accent = accent,
                            .borderRadius = rawValue(Fibonacci::xxSmall),
                            .cornerRadius = rawValue(Fibonacci::large),
                            .shadowEnabled = true,
                            .shadowRadius = rawValue(Fibonacci::xSmall),
                            .shadowOffset = QPointF(0, rawValue(Fibonacci::xxSmall))});
}

// The tab bar's ground: the kit's blur in a continuous rounded rectangle.
class TabBackdrop : public BlurView {
public:
    using BlurView::BlurView;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        BlurView::resizeEvent(event);
        // A mask does not scale with its widget, so it is cut anew for each size. It works in
        // whole pixels, hence the conversion to an integer polygon.
        setMask(QRegion(kit::continuousRoundedRect(QRectF(rect()), globalCornerRadius).toFillPolygon().toPolygon()));
    }
};

} // namespace

// tabBar_ has to stay declared before tabBackdrop_, tabRow_ and progress_, which take it as their
// parent: members are built in the order of declaration, not of this list.
DrawerView::DrawerView(Engine &engine, Network &network, Spatial &spatial, engine::Loader<Showcase::Global> showcase,
                       QWidget *parent)
    : QWidget(parent), engine_(engine), network_(network), spatial_(spatial), showcase_(std::move(showcase)),
      tabBar_(new QWidget(this)), tabBackdrop_(new TabBackdrop(tabBar_)), tabRow_(new QWidget(tabBar_)),
      progress_(new IndicatorBar(app_palette::blueAccent().resolved(ColorSchemeProvider::shared().scheme()), tabBar_)),
      sheetArea_(new QWidget(this))
{
    sheetArea_->lower();
    auto *row = new QHBoxLayout(tabRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(defaultSpacing);
    auto *column = new QVBoxLayout(tabBar_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(defaultSpacing);
    column->addWidget(progress_);
    column->addWidget(tabRow_, 0, Qt::AlignHCenter);
    // The backdrop is in no layout: layOut gives it the bar's full size, and lowering it keeps it
    // behind the progress row and the buttons.
    tabBackdrop_->lower();
    // Lets eventFilter notice when the bar's contents ask for another size; the bar is placed by
    // hand, so no layout of the drawer would react.
    tabBar_->installEventFilter(this);

    connect(&spatial_, &Spatial::changed, this, [this] { refreshLater_.request(); });
    connect(&network_, &OrvAuthCore::changed, this, [this] { refreshLater_.request(); });
    if (showcase_)
        connect(showcase_.get(), &NetworkLoaderBase::changed, this, [this] { refreshLater_.request(); });
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, &DrawerView::styleTabs);
    refresh();
}

void DrawerView::refresh()
{
    const bool hasRecord = showcase_ && showcase_->value();
    // With a record there are six tabs, without one five. The empty test covers the first call,
    // from the constructor, when showsShowcaseTab_ may already equal hasRecord.
    if (tabs_.empty() || hasRecord != showsShowcaseTab_)
        rebuildTabs();
    // Restyling sets the tabs' palettes and lays the bar out again: only when the selection moved.
    if (styledMode_ != spatial_.mode())
        styleTabs();
    progress_->setProgress(network_.modelLoadProgress());
    showMode(spatial_.mode());
    layOut();
}

void DrawerView::rebuildTabs()
{
    showsShowcaseTab_ = showcase_ && showcase_->value();
    // Deleting a button also takes it out of the row's layout. A click reaches this code only
    // through refreshLater_, so the drawer does not delete a button inside its own clicked
    // handler.
    for (const Tab &tab : tabs_)
        delete tab.button;
    tabs_.clear();
    // An empty value differs from every mode, none included, so refresh styles the new buttons
    // even when the mode has not changed. Until then they have no icon.
    styledMode_.reset();
    for (const TabLook &look : tabLooks) {
        if (look.mode == Spatial::Mode::showcase && !showsShowcaseTab_)
            continue;
        auto *button = new KitButton(tabStyle(false), tabRow_);
        button->setAccessibleName(tr(look.name));
        const double padding = defaultPadding;
        button->setLabelPadding(QMarginsF(padding, padding, padding, padding));
        const Spatial::Mode mode = look.mode;
        // The hub's mode is read at the click, not when the button is made: with tour set, the
        // tour tab sets none and the paint tab sets paint.
        connect(button, &KitButton::clicked, this,
                [this, mode] { spatial_.setMode(spatial_.mode() == mode ? Spatial::Mode::none : mode); });
        tabRow_->layout()->addWidget(button);
        tabs_.push_back({mode, button});
    }
}

void DrawerView::styleTabs()
{
    styledMode_ = spatial_.mode();
    for (const Tab &tab : tabs_) {
        // The search cannot fail, because rebuildTabs fills tabs_ from this same table. The result
        // is used unchecked, so a tab from any other source would need an entry here.
        const auto look = std::find_if(std::begin(tabLooks), std::end(tabLooks),
                                       [&tab](const TabLook &l) { return l.mode == tab.mode; });
        const bool selected = spatial_.mode() == tab.mode;
        tab.button->setButtonStyle(tabStyle(selected));
        const QString icon = QString::fromLatin1(selected ? look->selectedIcon : look->icon);
        if (look->art)
            tab.button->setArt(icon, tabIconSize);
        else
            tab.button->setSymbol(icon, tabIconSize);
    }
}

void DrawerView::showMode(Spatial::Mode mode)
{
    if (mode == Spatial::Mode::none) {
        // The filter goes first: the sheet's children leave it while it is half destroyed.
        if (sheet_)
            sheet_->removeEventFilter(this);
        // sheet_, pageHost_ and page_ are QPointers and turn null by themselves when their widgets
        // die, so the next mode finds no sheet and builds a new one.
        delete sheet_; // with the page on it
        pageMode_ = Spatial::Mode::none;
        return;
    }
    if (!sheet_) {
        pageHost_ = new QWidget;
        auto *column = new QVBoxLayout(pageHost_);
        column->setContentsMargins(0, 0, 0, 0);
        sheet_ = new Pelmox::BottomSheetView(spatial_.drawerMode(), sheetMaxHeight, sheetMinHeight, pageHost_,
                                             *sheetArea_);
        connect(sheet_, &Pelmox::BottomSheetView::modeChanged, &spatial_, &Spatial::setDrawerMode);
        sheet_->installEventFilter(this);
        sheet_->show();
        // The new sheet is still empty. mode cannot be none at this point, so it differs from
        // pageMode_ and the page is made below.
        pageMode_ = Spatial::Mode::none;
    }
    // Also brings a sheet that is already open to the hub's drawer mode, when that was changed
    // elsewhere.
    sheet_->setMode(spatial_.drawerMode());
    const bool hasRecord = showcase_ && showcase_->value();
    // The showcase page comes and goes with the record; any other page only with its mode.
    const bool stale = mode != pageMode_ || (mode == Spatial::Mode::showcase && bool(page_) != hasRecord);
    // Keeps a page, and what the user has done on it, through refreshes that do not concern it. In
    // showcase mode without a record page_ is null and hasRecord false, so nothing happens; once
    // the record arrives the two differ and the page is made. When it goes, the page is deleted
    // and makeDrawerPage gives null.
    if (!stale)
        return;
    delete page_;
    pageMode_ = mode;
    page_ = makeDrawerPage(mode, {engine_, network_, spatial_, showcase_});
    if (page_)
        pageHost_->layout()->addWidget(page_);
}

void DrawerView::layOut()
{
    const QRect inner = rect().marginsRemoved(QMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding));
    sheetArea_->setGeometry(inner);
    const QSize hint = tabBar_->sizeHint();
    // With no mode the bar shrinks to its contents and is centred: a 300 wide hint in 400 leaves
    // 50 on each side. With a sheet open it takes the full width.
    const int width = spatial_.mode() == Spatial::Mode::none ? std::min(hint.width(), inner.width()) : inner.width();
    // QRect::bottom() is the last row inside, hence the + 1: an area of 600 from 0 has bottom 599,
    // and a 60 high bar starts at 540 and ends flush.
    tabBar_->setGeometry(inner.left() + (inner.width() - width) / 2, inner.bottom() + 1 - hint.height(), width,
                         hint.height());
    tabBackdrop_->setGeometry(tabBar_->rect());
    tabBar_->raise();
    updateMask();
}

void DrawerView::updateMask()
{
    // The mask limits painting as well as clicks: whatever lies outside the two rectangles is
    // neither drawn nor hit. The sheet's position is relative to sheetArea_ and has to be mapped
    // first.
    QRegion region(tabBar_->geometry());
    if (sheet_)
        region += QRect(sheetArea_->mapTo(this, sheet_->pos()), sheet_->size());
    setMask(region);
}

void DrawerView::resizeEvent(QResizeEvent *)
{
    layOut();
}

bool DrawerView::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == sheet_ || watched == tabBar_) && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        updateMask();
    // Put off rather than done inside the event. layOut moves the bar and so comes back here as
    // Move or Resize, but those only renew the mask, so the two do not chase each other.
    if (watched == tabBar_ && event->type() == QEvent::LayoutRequest)
        layOutLater_.request();
    return QWidget::eventFilter(watched, event);
}

#include "moc_DrawerView.cpp"
