/*
 * Answers the interface engine's calls with fixed, neutral values and lets its setters discard
 * what they are given, so a view can be built without application state. The colours are the part
 * with content: the constructor fills two of them, and views read the set by reference.
 */
#pragma once

#include "OrvAuth/InterfaceEngine.h"

// An interface engine that only supplies theme colours, for views that read nothing else.
class ColorEngine : public InterfaceEngine {
public:
    ColorEngine()
    {
        // These two entries are set here; the rest of the set keeps what ColorSet gives it by
        // default.
        colors_.accent = QColor(86, 105, 245);
        colors_.bgOn = QColor(200, 200, 206);
    }

    // Public, so a test can change a colour after construction; colors() hands out this very
    // object.
    ColorSet colors_;

    const ColorSet &colors() const override { return colors_; }
    ModalValue modal() const override { return nullptr; }
    void setModal(ModalValue) override {}
    std::optional<ToastType> currentToast() const override { return std::nullopt; }
    void setToast(std::optional<ToastType>) override {}
    BaseViewValue baseView() const override { return nullptr; }
    void setBaseView(BaseViewValue) override {}
    NavigationPage navigationView() const override { return nullptr; }
    void setNavigationView(NavigationPage) override {}
    History<NavigationPage> &navigationHistory() override { return history_; }
    OverlayValue overlayView() const override { return nullptr; }
    void setOverlayView(OverlayValue) override {}
    std::optional<NotificationItem> notification() const override { return std::nullopt; }
    void setNotification(std::optional<NotificationItem>) override {}
    bool isNotOnboarding() const override { return true; }
    bool isMainView() const override { return true; }
    bool loadIndefinite() const override { return false; }
    void setLoadIndefinite(bool) override {}
    std::optional<QColor> edgeColor() const override { return std::nullopt; }
    void setEdgeColor(std::optional<QColor>) override {}

private:
    // Backs the reference that navigationHistory() has to return.
    History<NavigationPage> history_{nullptr};
};
