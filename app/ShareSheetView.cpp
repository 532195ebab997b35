#include "app/ShareSheetView.h"

#include "session/Engine.h"
#include "widgets/ShareMenu.h"

ShareSheetView::ShareSheetView(Engine &engine, QWidget &anchor) : QObject(&anchor), engine_(engine), anchor_(anchor) {}

void ShareSheetView::refresh()
{
    const auto &items = engine_.shareSheet();
    const std::uint64_t request = engine_.shareRequest();
    if (!items || request == shownRequest_)
        return;
    shownRequest_ = request;
    if (menu_) {
        // The old menu's closing no longer clears anything: its request is not the current one.
        menu_->close();
    }
    auto *menu = new ShareMenu(*items, &anchor_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu_ = menu;
    connect(menu, &QMenu::aboutToHide, this, [this, request] { clearRequest(request); });
    menu->popup(anchor_.mapToGlobal(anchor_.rect().center()));
}

void ShareSheetView::clearRequest(std::uint64_t request)
{
    // On a later turn: the menu runs its chosen action after it hides.
    QMetaObject::invokeMethod(
        this,
        [this, request] {
            if (engine_.shareRequest() == request && engine_.shareSheet())
                engine_.setShareSheet(std::nullopt);
        },
        Qt::QueuedConnection);
}

#include "moc_ShareSheetView.cpp"
