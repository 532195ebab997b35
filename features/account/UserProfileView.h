#pragma once

#include "session/EngineViewModes.h"

#include <QWidget>

#include <vector>

class Engine;
class KitButton;
class Network;
class QLabel;
class QMenu;
class ShowcaseGrid;

// A user's profile as the loader holds it: picture, names, website, the count of saved showcases, the
// menu with Report and Block or Unblock (on other users' profiles, for a signed-in user), the teams and
// the grid of saved showcases. The picture is a button only on the signed-in user's own profile, where it
// uploads a new picture. Block and Unblock change the loader's copy of the user once the service took
// them.
class UserProfileView : public QWidget {
    Q_OBJECT
public:
    static constexpr int pictureSide = 60;
    static constexpr int promptPictureSide = 63;
    static constexpr double savedColumnMinimum = 420;
    static constexpr double savedColumnMaximum = 820;

    UserProfileView(engine::Loader<User::Global> loader, Network &network, Engine &engine, QWidget *parent = nullptr);

    // The signed-in user's id equals the shown user's (two absent ids count as equal).
    bool isOwnProfile() const;

    // Draws everything but the menu as placeholder shapes.
    void setRedacted(bool redacted);

    KitButton &pictureButton() const { return *pictureButton_; }
    KitButton &websiteButton() const { return *website_; }
    QLabel &savedCount() const { return *savedCount_; }
    // Null on one's own profile and while signed out.
    KitButton *menuButton() const { return menuButton_; }
    // The menu's entries for the relationship in force (the caller owns it).
    QMenu *makeMenu();
    const std::vector<KitButton *> &teamButtons() const { return teamButtons_; }
    ShowcaseGrid &savedShowcases() const { return *saved_; }

    void report();
    void block();
    void unblock();
    void choosePicture();

private:
    void setRelationship(std::optional<RelationshipStatus> status, bool blocked);

    engine::Loader<User::Global> loader_;
    Network &network_;
    Engine &engine_;
    KitButton *pictureButton_;
    KitButton *website_;
    QLabel *savedCount_;
    KitButton *menuButton_ = nullptr;
    std::vector<KitButton *> teamButtons_;
    ShowcaseGrid *saved_;
    std::vector<QWidget *> redactable_;
};
