#pragma once

#include "scene/MainThreadCommands.h"
#include "scene/SpatialModule.h"

#include "records/TourItem.h"

#include "platform/scene/Node.h"

#include "foundation/Subject.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SpatialEventBridge;

// The scene module of the tour: flies the camera to a stop (one transition whose length grows with
// the distance, the scene faded while the path crosses geometry), restores the stop's lens, sun,
// lighting and sky, captures new stops and snapshots, and shows a billboard per stop. Commands are
// served on the sender's thread, which must be the main thread (the menus, drawers and the studio
// send there). Holds the hub and the view without owning them.
class TourModule final : public SpatialModule {
public:
    static constexpr double fadeDuration = 0.08;
    static constexpr double fadedOpacity = 0.3;
    static constexpr double initialTransitionDuration = 0.8;
    // Billboards: text depth and em height in scene units; the card's size in points.
    static constexpr float billboardDepth = 0.03f;
    static constexpr double billboardFontSize = 0.2;
    static constexpr QSize cardSize{500, 150};

    // Draws a stop's card at a pixel ratio and hands every picture of it to drawn on the main thread:
    // the first before it returns, later ones when the card changes (its picture arrives). The
    // returned object keeps the card alive.
    using Drawn = std::function<void(const QImage &)>;
    using CardPainter = std::function<std::shared_ptr<void>(const TourItem &stop, qreal pixelRatio, Drawn drawn)>;

    TourModule();
    ~TourModule() override;

    // Set by the application; without one billboards keep their white material.
    void setCardPainter(CardPainter painter) { cardPainter_ = std::move(painter); }

    void setup(scene::render::SceneView *view, Spatial &spatial) override;
    void teardown() override;

    // The transition time for a move over distance (scene units), seconds.
    static double transitionDurationFor(double distance);

    // The stop last gone to; cleared by free navigation.
    const std::optional<TourItem> &currentTourItem() const { return currentTourItem_; }
    // Sends the new current stop (none included) after each change of it, on the main thread.
    Subject<std::optional<TourItem>> &currentTourItemChanged() { return currentTourItemChanged_; }
    // Length of the latest transition.
    double transitionDuration() const { return transitionDuration_; }
    // The billboards on show.
    const std::vector<scene::Node::Ptr> &billboardNodes() const { return billboardNodes_; }

    void goToTourItem(const TourItem &stop);
    // A stop made from the view and the scene's lens, sun, light and sky; none without a view.
    void addTourItem(const QString &title, const std::function<void(const std::optional<TourItem> &)> &completion);
    // The view's frame at 16x multisampling (capped by the driver); a null image without a view.
    void takeSnapshot(const std::function<void(const QImage &)> &completion);
    // One billboard per stop of the hub's tour, replacing those on show; or none.
    void renderTourBillboards(bool show);

private:
    void handle(const SpatialEventBridge &value);
    void fadeWhileCrossing(const scene::Node::Ptr &root, const glm::vec3 &from, const glm::vec3 &to,
                           double duration) const;
    void restoreLens(const TourItem &stop) const;
    void restoreSunAndLight(const TourItem &stop) const;
    void move(const TourItem &stop, double duration);
    void loadSky(const TourItem &stop) const;
    void attachTourItemCard(const scene::Node::Ptr &node, const TourItem &stop);
    void setCurrentTourItem(std::optional<TourItem> stop);

    CardPainter cardPainter_;
    QPointer<scene::render::SceneView> view_;
    Spatial *spatial_ = nullptr;
    SubscriptionSet cancellable_;
    std::optional<TourItem> currentTourItem_;
    Subject<std::optional<TourItem>> currentTourItemChanged_;
    double transitionDuration_ = initialTransitionDuration;
    std::vector<scene::Node::Ptr> billboardNodes_;
    std::vector<std::shared_ptr<void>> cards_; // the cards of the billboards on show
    MainThreadCommands commands_;
    QObject context_; // transaction completions and card pictures die with the module
};
