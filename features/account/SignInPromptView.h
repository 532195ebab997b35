#pragma once

#include <QWidget>

class MainMenuButton;
class Network;

// The personal tab while nobody is signed in: says that the page needs an account, over a "Sign In" row
// that opens the sign-in screen.
class SignInPromptView : public QWidget {
    Q_OBJECT
public:
    explicit SignInPromptView(Network &network, QWidget *parent = nullptr);

    MainMenuButton *signInButton() const { return signIn_; }

private:
    MainMenuButton *signIn_;
};
