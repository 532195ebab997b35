#pragma once

#include "records/BusinessTeamMember.h"

#include <QWidget>

#include <vector>

class KitButton;
class Network;

// The team of a business page: the heading "team members" over a horizontally scrolling row with one
// button per member (avatar, user name, role) that opens the member's profile.
class BusinessTeamView : public QWidget {
    Q_OBJECT
public:
    static constexpr int avatarSide = 40;

    BusinessTeamView(const std::vector<BusinessTeamMember::Global> &team, Network &network, QWidget *parent = nullptr);

    // In the team's order.
    const std::vector<KitButton *> &memberButtons() const { return buttons_; }

private:
    std::vector<KitButton *> buttons_;
};
