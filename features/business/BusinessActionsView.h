#pragma once

#include "platform/runtime/CoalescedCall.h"
#include "records/BusinessMicro.h"
#include "widgets/FormBindings.h"

#include <QWidget>

#include <vector>

class Engine;
class Network;
class QComboBox;
class QVBoxLayout;

// The business section of the account menu, also shown on the home feed's greeting card: "Your Saves"
// while signed in, a divider, the picker of the active business among the user's memberships (with its
// picture), and "Business Manager" and "Create Showcase" while a business is active. It follows Network's
// user and active business; the last two close the menu through showSystemPopover.
class BusinessActionsView : public QWidget {
    Q_OBJECT
public:
    BusinessActionsView(Network &network, Engine &engine, Binding<bool> showSystemPopover, QWidget *parent = nullptr);

    static constexpr double pictureSide = 39;
    static constexpr int pickerRowHeight = 40;

    // Which items show: the section's height follows only from these.
    struct Shape {
        bool saves = false;
        bool picker = false;
        bool businessActions = false;
        bool operator==(const Shape &) const = default;
    };
    static Shape shapeOf(const Network &network);
    // The section's natural height for the network's state.
    static int naturalHeight(Network &network, Engine &engine);

    // The picker's rows: the businesses of the memberships, in their own order, then sorted by name.
    static std::vector<Business::Micro> pickerBusinesses(const Network &network);
    // Display names compare by the code points of their canonical composition; a proper prefix sorts first.
    static bool nameLess(const std::string &a, const std::string &b);

    QComboBox *picker() const { return picker_; }

private:
    void rebuild();
    void openDashboard();
    void createShowcase();
    void closeMenu();

    Network &network_;
    Engine &engine_;
    Binding<bool> showSystemPopover_;
    QVBoxLayout *column_;
    QComboBox *picker_ = nullptr;
    std::vector<Business::Micro> rows_;
    CoalescedCall rebuildLater_{this, [this] { rebuild(); }};
};
