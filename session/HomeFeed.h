#pragma once

#include "session/NetworkEngine.h"

#include "records/Curation.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class OrvAuthCore;

// The home feed: the last one loaded, and the calls that load it and show it. Requests go out through the
// account client given. Lives on the main thread.
class HomeFeed : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const Curation::Global &)>;

    explicit HomeFeed(OrvAuthCore &account, QObject *parent = nullptr);

    void setEngine(NetworkEngine *engine) { engine_ = engine; }

    const std::optional<Curation::Global> &feed() const { return feed_; }
    void setFeed(std::optional<Curation::Global> feed);

    // Loads the feed when there is none or force is set. completion gets the new feed: the fields and items
    // that could be read, the others left out and counted in a notice. failed runs when none could be loaded
    // (a failed request, a reply that is no JSON object, no service origin, or preview mode, which asks no
    // service). Neither runs when the stored feed is kept.
    void load(bool force, Completion completion = {}, std::function<void()> failed = {});
    // load(), and the window returns to the home tab on a later turn of the main thread.
    void show(bool force, Completion completion = {}, std::function<void()> failed = {});

Q_SIGNALS:
    // Asks for the full-screen loading indicator on or off.
    void loading(bool on);
    // Part of a loaded feed could not be read: message says how much.
    void partlyUnreadable(const QString &message);
    // Before the feed changes.
    void changed();

private:
    OrvAuthCore &account_;
    QPointer<NetworkEngine> engine_;
    std::optional<Curation::Global> feed_;
};
