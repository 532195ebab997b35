#pragma once

#include "features/business/SchemePage.h"

#include "session/EngineViewModes.h"

class Engine;
class Network;
class QLabel;
class UserProfileView;

// A user's page: the profile once loaded (nothing before; a retry after a failed load). A blocked user's
// profile is redacted under "You have blocked this user.", a suspended or banned one under "This user
// has been suspended." or "... banned."; the profile's menu stays usable.
class UserView : public SchemePage {
    Q_OBJECT
public:
    UserView(engine::Loader<User::Global> loader, Network &network, Engine &engine, QWidget *parent = nullptr);

    const engine::Loader<User::Global> &loader() const { return loader_; }
    // Null while nothing is loaded.
    UserProfileView *profile() const;
    // The notice over a redacted profile; null when the profile shows plainly.
    QLabel *notice() const;

    // The notice for a relationship; empty when the profile shows plainly.
    static QString noticeText(const std::optional<RelationshipStatus> &relationship);

private:
    QWidget *shownPage() const;

    engine::Loader<User::Global> loader_;
};
