#pragma once

#include "service/account/InterfaceEngine.h"

#include <cstddef>

// An interface engine that keeps the modal sheet, toast, base view, page, overlay and notification each in
// a History: every write announces changed() and then pushes, also an unchanged value. Colours, the
// onboarding and main-view questions, the loading flag and the edge colour are left to the conformer.
class HistoryInterfaceEngine : public InterfaceEngine {
    Q_OBJECT
public:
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

    const History<ModalValue> &modalHistory() const { return modal_; }
    const History<std::optional<ToastType>> &toastHistory() const { return toast_; }
    const History<BaseViewValue> &baseViewHistory() const { return baseView_; }
    const History<OverlayValue> &overlayHistory() const { return overlayView_; }
    const History<std::optional<NotificationItem>> &notificationHistory() const { return notification_; }

protected:
    explicit HistoryInterfaceEngine(BaseViewValue initialBaseView, QObject *parent = nullptr);

    // Keeps at most limit entries in every history but the page's, which is never trimmed.
    void limitTransientHistories(std::size_t limit);

    // Runs in setBaseView once the page is closed, before the new base view is pushed.
    virtual void baseViewWillChange(const BaseViewValue &next);

private:
    template <class T>
    void publish(History<T> &history, T value);

    History<ModalValue> modal_{nullptr};
    History<std::optional<ToastType>> toast_{std::nullopt};
    History<BaseViewValue> baseView_;
    History<NavigationPage> navigationView_{nullptr};
    History<OverlayValue> overlayView_{nullptr};
    History<std::optional<NotificationItem>> notification_{std::nullopt};
};
