/*
 * Builds the home feed page from the network's state and keeps it in step with that state.
 * follow() takes a snapshot of the page's inputs, compares it with the one last shown and, on a
 * difference, hands the feed to feed_, whose builder is makePage(). A network change comes in
 * through a coalesced call, while a new colour scheme or clock goes through rebuild(), which drops
 * the snapshot first. makePage() reads the first name from that snapshot, so shown_ has to be
 * stored before the feed is handed over.
 */
#include "features/discovery/CurationView.h"

#include "features/discovery/AnnouncementCellView.h"
#include "features/discovery/CardButton.h"
#include "features/discovery/DailyShowcaseCard.h"
#include "features/discovery/DiscoveryText.h"
#include "features/discovery/GreetingCard.h"
#include "features/discovery/SampleRecords.h"

#include "session/Engine.h"
#include "session/Network.h"
#include "widgets/LoadingIndefiniteView.h"

#include "ui-kit/ColorScheme.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/RefreshableScrollView.h"
#include "ui-kit/SectionGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double cellSpace = rawValue(Fibonacci::small);
constexpr double gridSideSpace = rawValue(Fibonacci::xxLarge);
constexpr double headerFontSize = rawValue(Fibonacci::xLarge);

// Indexes into the sections vector of makePage(), which is created with a fixed size of 2; a new
// entry here needs a larger vector there.
enum Section { welcome, featured };

SectionGrid::Style feedGridStyle()
{
    SectionGrid::Style style;
    style.columns = {CurationView::minimumColumnWidth, CurationView::maximumColumnWidth};
    style.padding = QMarginsF(gridSideSpace, defaultSpacing, gridSideSpace, defaultSpacing);
    return style;
}

QWidget *featuredHeader()
{
    QFont font = typography::systemFont(TextStyle::largeTitle, FontDesign::standard);
    font.setPixelSize(int(headerFontSize));
    auto *header = discovery_text::label(
        QObject::tr("Featured Showcases"),
        {typography::kernedFont(font, FontWeight::regular, KerningLevel::narrow), app_palette::hierarchyHigh()});
    // Indented by the same cellSpace that spaced() and CardButton leave around a card.
    header->setContentsMargins(int(cellSpace), defaultSpacing, 0, defaultSpacing);
    return header;
}

// A card with the feed's outer space around it, filling its cell.
QWidget *spaced(QWidget *card)
{
    auto *cell = new QWidget;
    auto *layout = new QVBoxLayout(cell);
    const int space = int(cellSpace);
    layout->setContentsMargins(space, space, space, space);
    layout->addWidget(card);
    return cell;
}

} // namespace

QString timeOfDay(const QDateTime &now)
{
    // Only the hour counts: 11:59 is still Morning and 12:00 is Afternoon, while 04:59 fails both
    // tests and falls through to Evening.
    const int hour = now.time().hour();
    if (hour >= 5 && hour <= 11)
        return QObject::tr("Morning");
    if (hour >= 12 && hour <= 16)
        return QObject::tr("Afternoon");
    return QObject::tr("Evening");
}

CurationView::CurationView(MacSizeClass horizontalSizeClass, Network &network, Engine &engine, QWidget *parent)
    : QWidget(parent), horizontalSizeClass_(horizontalSizeClass), network_(network), engine_(engine),
      clock_([] { return QDateTime::currentDateTime(); })
{
    feed_ = new OptionalView<Curation::Global>(loadSampleFeed(), std::nullopt,
                                               [this](const Curation::Global &feed) { return makePage(feed); });
    auto *indicator = new QWidget;
    auto *indicatorRow = new QHBoxLayout(indicator);
    auto *loading = new LoadingIndefiniteView;
    loading->setFixedSize(int(refreshIndicatorWidth), int(refreshIndicatorWidth / 2));
    indicatorRow->addWidget(loading, 0, Qt::AlignCenter);
    // The pull always ends: on the new feed, and on a failed or impossible fetch.
    scroll_ = new RefreshableScrollView(
        true,
        [network = QPointer(&network_)](RefreshableScrollView::Completion done) {
            // The callback holds the network weakly; once that is gone nothing else would end the
            // pull, so it ends at once.
            if (!network)
                return done();
            // The fetched feed is not used here: follow() reads it from curationResponse().
            network->fetchCuration(
                true, [done](const Curation::Global &) { done(); }, done);
        },
        indicator, feed_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);

    connect(&network_, &OrvAuthCore::changed, this, [this] { followLater_.request(); });
    // The section header resolves its colour when it is made, so a new scheme needs a new page.
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, &CurationView::rebuild);
    follow();
}

SectionGrid *CurationView::grid() const
{
    return grid_;
}
DailyShowcaseCard *CurationView::dailyCard() const
{
    return daily_;
}

void CurationView::setClock(Clock clock)
{
    clock_ = std::move(clock);
    rebuild();
}

CurationView::Inputs CurationView::currentInputs() const
{
    Inputs inputs{network_.curationResponse(), std::nullopt, BusinessActionsView::shapeOf(network_)};
    // A signed-in user without a first name gives an empty string, not none, so that signing in
    // still makes the inputs differ from the signed-out ones.
    if (const User::Personal *user = network_.personal())
        inputs.signedInFirstName = user->micro.firstName.value_or(std::string());
    return inputs;
}

void CurationView::follow()
{
    // The network announces changes of every kind; the page is built again only for its own inputs.
    Inputs inputs = currentInputs();
    if (shown_ && *shown_ == inputs)
        return;
    shown_ = std::move(inputs);
    feed_->setValue(shown_->feed);
}

void CurationView::rebuild()
{
    // With no snapshot the comparison in follow() cannot match, so the value is set again even
    // when the inputs are the same.
    shown_.reset();
    follow();
}

std::vector<Showcase::Global> CurationView::sortedShowcases(std::vector<Showcase::Global> showcases, Timestamp now)
{
    const auto edited = [now](const Showcase::Global &showcase) { return showcase.micro.editedDate.value_or(now); };
    // One now for the whole sort keeps the comparison consistent. With now at 100, showcases
    // edited at 40, never and 90 come out as never (100), 90, 40.
    std::stable_sort(showcases.begin(), showcases.end(),
                     [&](const Showcase::Global &a, const Showcase::Global &b) { return edited(a) > edited(b); });
    return showcases;
}

void CurationView::openAnnouncement(const Announcement &announcement, Engine &engine, Network &network)
{
    // Markdown wins when both are set, and an empty text still counts as set.
    if (announcement.markdown) {
        engine.pushPage(engine::NavigationViewMode(engine::NavigationViewMode::Markdown{
            QString::fromStdString(*announcement.markdown), QString::fromStdString(announcement.title),
            QString::fromStdString(announcement.subtitle)}));
        return;
    }
    // StrictMode turns a malformed link into an invalid QUrl instead of repairing it.
    if (announcement.linkURL)
        network.showURLOverlay(QUrl(QString::fromStdString(*announcement.linkURL), QUrl::StrictMode));
}

QWidget *CurationView::makePage(const Curation::Global &feed)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Without a showcase daily_ is left alone; as a QPointer it turns null once the earlier page's
    // card is destroyed.
    if (feed.dailyShowcase) {
        daily_ = new DailyShowcaseCard(*feed.dailyShowcase, network_);
        column->addWidget(daily_);
    }

    // Both sections exist even when nobody is signed in: the welcome one then stays as
    // constructed, and featured keeps its index.
    std::vector<SectionGrid::Section> sections(2);
    if (network_.personal()) {
        const auto announcements = feed.announcements.value_or(std::vector<Announcement>());
        const QString firstName = QString::fromStdString(shown_ ? shown_->signedInFirstName.value_or(std::string())
                                                                : std::string());
        const QString greetingTime = timeOfDay(clock_());
        SectionGrid::Section &section = sections[welcome];
        // The greeting is item 0, so three announcements give a count of 4 and take the indexes 1
        // to 3.
        section.count = 1 + int(announcements.size());
        // Measured once per page; the shape of the actions is part of Inputs, so a change of it
        // leads to a new page and a new measurement.
        const int actionsHeight = BusinessActionsView::naturalHeight(network_, engine_);
        // Twice cellSpace stands for the margins above and below the card that spaced() or
        // CardButton adds.
        section.height = [actionsHeight](int index, double) {
            return index == 0 ? GreetingCard::naturalHeight(actionsHeight) + 2 * cellSpace
                              : AnnouncementCellView::pictureHeight + 2 * cellSpace;
        };
        // Captures copies, because the grid holds this function after makePage() has returned and
        // its locals are gone.
        section.make = [this, announcements, firstName, greetingTime](int index) -> QWidget * {
            if (index == 0) {
                // The feed's business actions never close a menu.
                auto *card = new GreetingCard(greetingTime, firstName);
                card->businessActionsSlot()->layout()->addWidget(
                    new BusinessActionsView(network_, engine_, {[] { return false; }, [](const bool &) {}}));
                return spaced(card);
            }
            const Announcement &announcement = announcements[std::size_t(index - 1)];
            // The feed rounds the card at its own radius.
            auto *card = new AnnouncementCellView(announcement, globalCornerRadius);
            auto *cell = new CardButton(card,
                                        {globalSmallCornerRadius, cellSpace,
                                         ShaGlow::preset(ShaGlow::Size::large, ShaGlow::Dynamic{}, std::nullopt)});
            cell->setAccessibleName(QString::fromStdString(announcement.title));
            connect(card, &AnnouncementCellView::contentChanged, cell, &CardButton::rebuild);
            // The handler has its own copy of the announcement, so a click does not depend on the
            // list the cell was made from.
            connect(cell, &QAbstractButton::clicked, this,
                    [this, announcement] { openAnnouncement(announcement, engine_, network_); });
            return cell;
        };
    }
    const auto showcases = sortedShowcases(feed.showcases.value_or(std::vector<Showcase::Global>()), Timestamp::now());
    SectionGrid::Section &section = sections[featured];
    section.header = featuredHeader();
    section.count = int(showcases.size());
    section.height = [](int, double) { return ShowcaseCell::cellHeight; };
    section.make = [this, showcases](int index) -> QWidget * {
        // saves_ belongs to the view, not to the page, so it outlives each page built here.
        return new ShowcaseCell(showcases[std::size_t(index)], false, network_, saves_);
    };

    grid_ = new SectionGrid(feedGridStyle());
    grid_->setSections(std::move(sections));
    column->addWidget(grid_);
    return page;
}

#include "moc_CurationView.cpp"
