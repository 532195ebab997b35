#pragma once

#include "features/viewer/DrawerPages.h"

#include "widgets/BottomSheetView.h"

#include "platform/runtime/CoalescedCall.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class IndicatorBar;
class KitButton;

// The panel at the bottom of the scene host: a tab bar of editing modes under the model download's
// progress row, and behind it, while a mode is set, a sheet showing that mode's page. The mode and
// the sheet's height are the hub's; a tab toggles its mode, the sheet reports its height. A page is
// made afresh for each mode and deleted with it. Clicks outside the tab bar and the sheet reach the
// scene beneath.
class DrawerView : public QWidget {
    Q_OBJECT
public:
    static constexpr double sheetMaxHeight = 580;
    static constexpr double sheetMinHeight = 290;
    static constexpr double tabIconSize = 25;

    DrawerView(Engine &engine, Network &network, Spatial &spatial, engine::Loader<Showcase::Global> showcase,
               QWidget *parent = nullptr);

    // The tabs in order, each with the mode it toggles.
    struct Tab {
        Spatial::Mode mode;
        KitButton *button;
    };
    const std::vector<Tab> &tabs() const { return tabs_; }
    // Null while no mode is set.
    Pelmox::BottomSheetView *sheet() const { return sheet_; }
    // The page on the sheet; null without one.
    QWidget *page() const { return page_; }
    const IndicatorBar &progressRow() const { return *progress_; }
    QWidget *tabBar() const { return tabBar_; }

    // Brings the drawer up to date with the hub at once (it otherwise follows on the next turn).
    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildTabs();
    void styleTabs();
    void showMode(Spatial::Mode mode);
    void layOut();
    void updateMask();

    Engine &engine_;
    Network &network_;
    Spatial &spatial_;
    engine::Loader<Showcase::Global> showcase_;
    QWidget *tabBar_;
    QWidget *tabBackdrop_;
    QWidget *tabRow_;
    IndicatorBar *progress_;
    std::vector<Tab> tabs_;
    QWidget *sheetArea_;
    QPointer<Pelmox::BottomSheetView> sheet_;
    QPointer<QWidget> pageHost_;
    QPointer<QWidget> page_;
    Spatial::Mode pageMode_ = Spatial::Mode::none;
    std::optional<Spatial::Mode> styledMode_; // the mode the tabs show selected; none before they are styled
    bool showsShowcaseTab_ = false;
    CoalescedCall refreshLater_{this, [this] { refresh(); }};
    CoalescedCall layOutLater_{this, [this] { layOut(); }};
};
