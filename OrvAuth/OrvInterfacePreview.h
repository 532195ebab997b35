#pragma once

#include "OrvAuth/InterfaceEngine.h"

#include <memory>

class OrvNetworkPreview;

// A sample interface engine for previews and package-level views: it keeps every UI state value in a History that
// only grows (each write announces changed() and pushes, also an unchanged value), draws with ColorsUsed and has a
// single base view. Lives on the main thread.
class OrvInterfacePreview : public InterfaceEngine {
    Q_OBJECT
public:
    // The only base view.
    struct BaseViewMode : BaseViewRepresentable {
        enum class Kind { main };
        Kind kind = Kind::main;
        friend bool operator==(const BaseViewMode &, const BaseViewMode &) { return true; }
    };

    // White, gray, black, black 0.8, gray, blue, yellow (warning), the kit's red (error), the kit's green
    // (success), black 0.28, white 0.6.
    static const ColorSet &colorsUsed();

    explicit OrvInterfacePreview(QObject *parent = nullptr);
    ~OrvInterfacePreview() override;

    const ColorSet &colors() const override { return colorsUsed(); }

    ModalValue modal() const override { return modal_.value(); }
    void setModal(ModalValue modal) override;
    std::optional<ToastType> currentToast() const override { return toast_.value(); }
    void setToast(std::optional<ToastType> toast) override;
    BaseViewValue baseView() const override { return baseView_.value(); }
    // Closes any page first: two entries, an absent page and the base view.
    void setBaseView(BaseViewValue view) override;
    NavigationPage navigationView() const override { return navigationView_.value(); }
    void setNavigationView(NavigationPage page) override;
    History<NavigationPage> &navigationHistory() override { return navigationView_; }
    OverlayValue overlayView() const override { return overlayView_.value(); }
    void setOverlayView(OverlayValue overlay) override;
    std::optional<NotificationItem> notification() const override { return notification_.value(); }
    void setNotification(std::optional<NotificationItem> item) override;

    bool isNotOnboarding() const override { return true; }
    bool isMainView() const override { return true; }
    // Plain values: writes announce nothing.
    bool loadIndefinite() const override { return loadIndefinite_; }
    void setLoadIndefinite(bool on) override { loadIndefinite_ = on; }
    std::optional<QColor> edgeColor() const override { return edgeColor_; }
    void setEdgeColor(std::optional<QColor> color) override { edgeColor_ = std::move(color); }

    const History<ModalValue> &modalHistory() const { return modal_; }
    const History<std::optional<ToastType>> &toastHistory() const { return toast_; }
    const History<BaseViewValue> &baseViewHistory() const { return baseView_; }
    const History<OverlayValue> &overlayHistory() const { return overlayView_; }
    const History<std::optional<NotificationItem>> &notificationHistory() const { return notification_; }

    // The network object this one holds; it holds this one only weakly.
    OrvNetworkPreview *network() const { return network_.get(); }
    void setNetwork(std::unique_ptr<OrvNetworkPreview> network);

private:
    template <class T>
    void publish(History<T> &history, T value);

    bool loadIndefinite_ = true;
    std::optional<QColor> edgeColor_;
    History<ModalValue> modal_{nullptr};
    std::unique_ptr<OrvNetworkPreview> network_;
    History<std::optional<ToastType>> toast_{std::nullopt};
    History<BaseViewValue> baseView_{std::make_shared<const BaseViewMode>()};
    History<NavigationPage> navigationView_{nullptr};
    History<OverlayValue> overlayView_{nullptr};
    History<std::optional<NotificationItem>> notification_{std::nullopt};
};
