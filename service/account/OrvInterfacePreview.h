#pragma once

#include "service/account/HistoryInterfaceEngine.h"

#include <memory>

class OrvNetworkPreview;

// A sample interface engine for previews and package-level views: it keeps every UI state value in a History that
// only grows (each write announces changed() and pushes, also an unchanged value), draws with ColorsUsed and has a
// single base view. Lives on the main thread.
class OrvInterfacePreview : public HistoryInterfaceEngine {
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

    bool isNotOnboarding() const override { return true; }
    bool isMainView() const override { return true; }
    // Plain values: writes announce nothing.
    bool loadIndefinite() const override { return loadIndefinite_; }
    void setLoadIndefinite(bool on) override { loadIndefinite_ = on; }
    std::optional<QColor> edgeColor() const override { return edgeColor_; }
    void setEdgeColor(std::optional<QColor> color) override { edgeColor_ = std::move(color); }

    // The network object this one holds; it holds this one only weakly.
    OrvNetworkPreview *network() const { return network_.get(); }
    void setNetwork(std::unique_ptr<OrvNetworkPreview> network);

private:
    bool loadIndefinite_ = true;
    std::optional<QColor> edgeColor_;
    std::unique_ptr<OrvNetworkPreview> network_;
};
