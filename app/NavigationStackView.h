#pragma once

#include "service/account/InterfaceEngine.h"

#include <QPointer>
#include <QWidget>

class Engine;

// The page open in the engine's navigation history, over the palette's bgOff. Without a page it draws
// nothing and lets every click through to the main view beneath. A page whose screen has not been
// built yet shows only the background.
class NavigationStackView : public QWidget {
    Q_OBJECT
public:
    explicit NavigationStackView(Engine &engine, QWidget *parent = nullptr);

    // The screen of the current page; null without a page or while its screen does not exist.
    QWidget *screen() const { return screen_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    QWidget *makeScreen() const;

    Engine &engine_;
    NavigationPage page_;
    QPointer<QWidget> screen_;
};
