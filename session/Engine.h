#pragma once

#include "session/Network.h"
#include "session/NetworkEngine.h"
#include "service/media/FilePickerEvent.h"
#include "widgets/ShareEngine.h"

#include "scene/SpatialEngine.h"

#include <QPointer>

#include <cstdint>
#include <optional>
#include <vector>

// The application's UI state: base view, page, overlay, modal sheet, toast and notification, each
// kept in a History, plus the loading flag, edge colour, file-picker request and share items.
// Lives on the main thread.

class Engine : public NetworkEngine, public SpatialEngine, public ShareEngine {
    Q_OBJECT
public:
    // Transient histories keep at most this many entries; the navigation history is never trimmed.
    static constexpr std::size_t transientHistoryLimit = 64;

    // Links itself weakly into network and spatial.
    explicit Engine(Network *network, Spatial *spatial = nullptr,
                    std::optional<engine::BaseViewMode> baseView = std::nullopt,
                    std::optional<engine::NavigationViewMode> navigationView = std::nullopt,
                    std::optional<User::Personal> user = std::nullopt, QObject *parent = nullptr);

    Network *network() const { return network_; }

    // SpatialEngine and ShareEngine
    SpatialNetwork *spatialNetwork() const override { return network_; }
    void notify(NotificationItem item) override { InterfaceEngine::notify(std::move(item)); }

    // InterfaceEngine
    const ColorSet &colors() const override;
    bool isNotOnboarding() const override;
    bool isMainView() const override;
    bool loadIndefinite() const override { return loadIndefinite_; }
    void setLoadIndefinite(bool on) override;
    std::optional<QColor> edgeColor() const override { return edgeColor_; }
    void setEdgeColor(std::optional<QColor> color) override;

    bool showSystemPopover() const { return showSystemPopover_; }
    void setShowSystemPopover(bool shown);

    // Every assignment presents the file picker for the request.
    const FilePickerEvent &filePicker() const { return filePicker_; }
    void setFilePicker(FilePickerEvent event) override;
    void presentFilePicker();

    // Publishes the items for the share menu on a later turn of the main thread; callable from any thread.
    void share(std::vector<ShareItem> items) override;
    const std::optional<std::vector<ShareItem>> &shareSheet() const { return shareSheet_; }
    void setShareSheet(std::optional<std::vector<ShareItem>> items);
    // Numbers the share requests: each assignment of items is a new one, even of the same items.
    std::uint64_t shareRequest() const { return shareRequest_; }

protected:
    // For the map tab without a known location, starts location services.
    void baseViewWillChange(const BaseViewValue &next) override;

private:
    QPointer<Network> network_;
    mutable ColorSet colors_;
    bool loadIndefinite_ = false;
    std::optional<QColor> edgeColor_;
    bool showSystemPopover_ = false;
    FilePickerEvent filePicker_;
    std::optional<std::vector<ShareItem>> shareSheet_;
    std::uint64_t shareRequest_ = 0;
};
