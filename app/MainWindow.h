#pragma once

#include <QMainWindow>
#include <QSize>

#include <memory>

class AppOverlaySheets;
class ContentView;
class OrvMain;
class PelmoxMultiplatformApp;

// The application's one window, in the application's colours: the menu bar with the scene commands
// over the root overlay, which holds the content view. Signals once when it has drawn its first frame.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(PelmoxMultiplatformApp &app, QWidget *parent = nullptr);
    ~MainWindow() override;

    OrvMain *rootOverlay() const { return root_; }
    ContentView *contentView() const { return content_; }

Q_SIGNALS:
    void firstFrameDrawn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void addMenus();
    // The window's palette from the application's colours in the scheme in force.
    void applyColorScheme();

    PelmoxMultiplatformApp &app_;
    std::unique_ptr<AppOverlaySheets> sheets_;
    ContentView *content_;
    OrvMain *root_;
    bool drawn_ = false;
};
