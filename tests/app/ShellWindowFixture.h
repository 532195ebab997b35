#pragma once

#include "tests/app/ShellFixture.h"

#include "app/ContentView.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/NavigationStackView.h"
#include "app/TabBarView.h"

#include "widgets/overlay/OrvMain.h"

#include <functional>

// The main window of the application object, shown at 1280 x 800 once the greet flow has placed it.
class ShellWindowFixture : public ShellFixture {
protected:
    // arrange runs before the window shows, e.g. to add an OpenGL view: adding the first one later makes
    // the window recreate its surface, and it may come back inactive.
    void openWindow(const std::function<void()> &arrange = {})
    {
        if (!app)
            makeApp();
        window = std::make_unique<MainWindow>(*app);
        window->resize(1280, 800);
        if (arrange)
            arrange();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Test programs share the X server and any of them may take its activation away, so the window
        // is made active in the application, which is what focus and shortcuts follow.
        QApplication::setActiveWindow(window.get());
        drainMainThread();
    }

    void setBaseView(const engine::BaseViewMode &mode)
    {
        app->engine().setBaseViewMode(mode);
        drainMainThread();
    }

    ContentView &content() const { return *window->contentView(); }
    MainView &mainView() const { return *content().mainView(); }

    std::unique_ptr<MainWindow> window;
};
