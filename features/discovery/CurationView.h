#pragma once

#include "features/business/BusinessActionsView.h"

#include "features/discovery/MacSizeClass.h"
#include "features/discovery/ShowcaseCell.h"

#include "foundation/coding/Timestamp.h"
#include "widgets/loading/OptionalView.h"
#include "platform/runtime/CoalescedCall.h"
#include "records/Curation.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class DailyShowcaseCard;
class Engine;
class GreetingCard;
class Network;
class RefreshableScrollView;
class SectionGrid;

// "Morning" for hours 5 to 11, "Afternoon" for 12 to 16, "Evening" otherwise.
QString timeOfDay(const QDateTime &now);

// The home feed: the Showcase of the Day, then a grid with, for a signed-in user, a greeting card and
// the announcements, and the section "Featured Showcases" with one card per featured showcase, newest
// edit first. Drawn from the network's feed, or from the sample feed as a placeholder that takes no
// clicks until a feed arrives; pulling the page down fetches the feed again and always ends, whether
// the fetch succeeds or fails. The feed keeps no state of its own beyond the saved state of its cards.
class CurationView : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    static constexpr double minimumColumnWidth = 360;
    static constexpr double maximumColumnWidth = 720;
    static constexpr double refreshIndicatorWidth = 160;

    CurationView(MacSizeClass horizontalSizeClass, Network &network, Engine &engine, QWidget *parent = nullptr);

    MacSizeClass horizontalSizeClass() const { return horizontalSizeClass_; }
    // The clock of the greeting; the system's local time unless set.
    void setClock(Clock clock);

    RefreshableScrollView &scrollView() const { return *scroll_; }
    const OptionalView<Curation::Global> &feedView() const { return *feed_; }
    // Parts of the page in force; null when it has none.
    SectionGrid *grid() const;
    DailyShowcaseCard *dailyCard() const;

    // The featured showcases in the order shown: newest edit first, never-edited ones as edited at
    // now, ties in the order received.
    static std::vector<Showcase::Global> sortedShowcases(std::vector<Showcase::Global> showcases, Timestamp now);

    // What a click on an announcement does: its Markdown text as a page, else its http(s) link over
    // the window, else nothing.
    static void openAnnouncement(const Announcement &announcement, Engine &engine, Network &network);

private:
    struct Inputs {
        std::optional<Curation::Global> feed;
        std::optional<std::string> signedInFirstName; // none: nobody signed in
        BusinessActionsView::Shape businessActions;
        bool operator==(const Inputs &) const = default;
    };

    Inputs currentInputs() const;
    void follow();
    void rebuild();
    QWidget *makePage(const Curation::Global &feed);

    MacSizeClass horizontalSizeClass_;
    Network &network_;
    Engine &engine_;
    Clock clock_;
    std::optional<Inputs> shown_;
    CardSaves saves_;
    OptionalView<Curation::Global> *feed_;
    RefreshableScrollView *scroll_;
    QPointer<SectionGrid> grid_;
    QPointer<DailyShowcaseCard> daily_;
    CoalescedCall followLater_{this, [this] { follow(); }};
};
