#pragma once

#include "OrvAuth/InterfaceEngine.h"

#include <QFileInfo>

struct TestBaseView : BaseViewRepresentable {};

// A conformer holding each piece of state in a History, as the application's engine does.
class TestEngine : public InterfaceEngine {
public:
    TestEngine() { colors_.success = Qt::green, colors_.error = Qt::red, colors_.warning = Qt::yellow; }

    const ColorSet &colors() const override { return colors_; }
    ModalValue modal() const override { return modal_.value(); }
    void setModal(ModalValue m) override { publish(modal_, std::move(m)); }
    std::optional<ToastType> currentToast() const override { return toast_.value(); }
    void setToast(std::optional<ToastType> t) override { publish(toast_, std::move(t)); }
    BaseViewValue baseView() const override { return base_.value(); }
    void setBaseView(BaseViewValue v) override { publish(base_, std::move(v)); }
    NavigationPage navigationView() const override { return navigation.value(); }
    void setNavigationView(NavigationPage p) override { publish(navigation, std::move(p)); }
    History<NavigationPage> &navigationHistory() override { return navigation; }
    OverlayValue overlayView() const override { return overlay_.value(); }
    void setOverlayView(OverlayValue o) override { publish(overlay_, std::move(o)); }
    std::optional<NotificationItem> notification() const override { return notifications.value(); }
    void setNotification(std::optional<NotificationItem> n) override { publish(notifications, std::move(n)); }
    bool isNotOnboarding() const override { return true; }
    bool isMainView() const override { return true; }
    bool loadIndefinite() const override { return load_; }
    void setLoadIndefinite(bool on) override { load_ = on; }
    std::optional<QColor> edgeColor() const override { return edge_; }
    void setEdgeColor(std::optional<QColor> c) override { edge_ = c; }
    QString cachesFolder() const override { return caches; }
    QString removeCacheEntry(const QString &path) override
    {
        if (QFileInfo(path).fileName() == refusedCacheEntry)
            return QStringLiteral("Permission denied");
        return InterfaceEngine::removeCacheEntry(path);
    }

    template <class T>
    void publish(History<T> &h, T v)
    {
        Q_EMIT changed();
        h = std::move(v);
    }

    History<NavigationPage> navigation{nullptr};
    History<std::optional<NotificationItem>> notifications{std::nullopt};
    QString caches;
    QString refusedCacheEntry;   // the entry of the cache folder whose removal fails

private:
    ColorSet colors_;
    History<ModalValue> modal_{nullptr};
    History<std::optional<ToastType>> toast_{std::nullopt};
    History<BaseViewValue> base_{std::make_shared<TestBaseView>()};
    History<OverlayValue> overlay_{nullptr};
    bool load_ = false;
    std::optional<QColor> edge_;
};
