#pragma once

#include "foundation/History.h"
#include "foundation/NotificationItem.h"
#include "foundation/ToastItem.h"
#include "platform/runtime/Scheduler.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>

enum class ColorScheme;

// The eleven theme colours the client packages draw with.
struct ColorSet {
    QColor bgOn, bgOff, hierarchyHigh, hierarchyMedium, hierarchyLow, accent, warning, error, success, shadow,
        highlight;

    // The application palette's colours in scheme, with the kit's yellow, red and green states, a black
    // 0.3 shadow and a white highlight.
    static ColorSet ofAppPalette(ColorScheme scheme);
};

// The kinds of value the engine's state holds.
class BaseViewRepresentable {
public:
    virtual ~BaseViewRepresentable() = default;
};

class NavigationViewRepresentable {
public:
    virtual ~NavigationViewRepresentable() = default;
    // True when the back action returns to the previous page; false when it closes the navigation.
    virtual bool stepsBackInHistory() const = 0;
    virtual std::optional<QString> title() const = 0;
    virtual std::optional<QString> subtitle() const = 0;
};

class OverlayViewRepresentable {
public:
    virtual ~OverlayViewRepresentable() = default;
};

class ModalRepresentable {
public:
    virtual ~ModalRepresentable() = default;
};

using BaseViewValue = std::shared_ptr<const BaseViewRepresentable>;
using NavigationPage = std::shared_ptr<const NavigationViewRepresentable>; // null: no page
using OverlayValue = std::shared_ptr<const OverlayViewRepresentable>;      // null: no overlay
using ModalValue = std::shared_ptr<const ModalRepresentable>;              // null: no sheet

// The overlays of the client packages: a web page or a PDF.
struct OverlayViewMode : OverlayViewRepresentable {
    enum class Kind { website, pdf };
    OverlayViewMode(Kind k, QUrl u) : kind(k), url(std::move(u)) {}
    Kind kind;
    QUrl url;
};

// The application's UI state, as the client packages see it, with the operations every conformer
// shares. Lives on the main thread; notify() and toast() may be called from any thread.
class InterfaceEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual const ColorSet &colors() const = 0;

    // Each of these is backed by a History: a write publishes changed() and then pushes.
    virtual ModalValue modal() const = 0;
    virtual void setModal(ModalValue modal) = 0;
    virtual std::optional<ToastType> currentToast() const = 0;
    virtual void setToast(std::optional<ToastType> toast) = 0;
    virtual BaseViewValue baseView() const = 0;
    virtual void setBaseView(BaseViewValue view) = 0;
    virtual NavigationPage navigationView() const = 0;
    virtual void setNavigationView(NavigationPage page) = 0;
    // The history behind navigationView; changing it publishes nothing by itself.
    virtual History<NavigationPage> &navigationHistory() = 0;
    virtual OverlayValue overlayView() const = 0;
    virtual void setOverlayView(OverlayValue overlay) = 0;
    virtual std::optional<NotificationItem> notification() const = 0;
    virtual void setNotification(std::optional<NotificationItem> item) = 0;

    virtual bool isNotOnboarding() const = 0;
    virtual bool isMainView() const = 0;
    virtual bool loadIndefinite() const = 0;
    virtual void setLoadIndefinite(bool on) = 0;
    virtual std::optional<QColor> edgeColor() const = 0;
    virtual void setEdgeColor(std::optional<QColor> color) = 0;

    // The folder clearCaches() empties: the application's own cache folder.
    virtual QString cachesFolder() const;
    // Removes one entry of that folder with everything below it (a link itself, never what it points to).
    // Returns why it failed; empty when the entry is gone.
    virtual QString removeCacheEntry(const QString &path);

    // Shows the banner and its edge colour; both are cleared 3.2 s later unless a newer
    // notification has replaced it by then.
    void notify(NotificationItem item);
    // A text toast stays until its actions clear it; an informing toast without manualDismiss is
    // cleared 2.2 s later unless a newer toast has replaced it.
    void toast(ToastType type);
    void toast(ToastItem item);

    // Shows the web page at url over the window when it is an http or https address; any other
    // address (file:, javascript:, data: ...) opens nothing, and a notification says so.
    void showWebPage(const QUrl &url);
    // The notification of an address that is not opened as a web page.
    static NotificationItem refusedWebPage(const QUrl &url);

    bool isModalPresented() const { return modal() != nullptr; }
    // Writing false closes the sheet; writing true changes nothing.
    void setModalPresented(bool presented);

    static constexpr bool alwaysTrue = true;

    void navigateBack();
    // How many times navigateBack() has run: a page asked for before a Back must not open after it.
    std::uint64_t backNavigations() const { return backNavigations_; }

    // Removes everything in cachesFolder(), never following a link out of it, and reports the result
    // as a toast: "Cleared Cache" only when everything went.
    void clearCaches();

    void setScheduler(Scheduler &scheduler) { scheduler_ = &scheduler; }

Q_SIGNALS:
    // Published before the state changes.
    void changed();

private:
    Scheduler *scheduler_ = &Scheduler::main();
    std::uint64_t notificationSerial_ = 0;
    std::uint64_t toastSerial_ = 0;
    std::uint64_t backNavigations_ = 0;
};
