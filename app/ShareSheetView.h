#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>

class Engine;
class QMenu;
class QWidget;

// The share menu of the engine's share requests: one menu per request, holding the request's items
// in their order (an empty request says there is nothing to share), opened at the anchor's centre.
// Closing it, by choosing or dismissing, clears the request. A newer request replaces an open menu.
class ShareSheetView : public QObject {
    Q_OBJECT
public:
    ShareSheetView(Engine &engine, QWidget &anchor);

    // Opens the menu of a request not yet shown.
    void refresh();
    // The menu while it is open.
    QMenu *menu() const { return menu_; }

private:
    void clearRequest(std::uint64_t request);

    Engine &engine_;
    QWidget &anchor_;
    std::uint64_t shownRequest_ = 0;
    QPointer<QMenu> menu_;
};
