/*
 * Shows one business record as a scrolling page. The constructor decides which cells exist and
 * measures the heights that do not depend on width, then gives the grid two callbacks: cellHeight
 * sizes a cell for a column width and makeCell builds its widget. Both look the cell up by its
 * index in cells_, so that list fixes the order on the page. Expanding the description changes a
 * flag and queues a rebuild of the grid's section, while the showcases below are sorted and made
 * once.
 */
#include "features/business/BusinessView.h"

#include "features/business/BusinessLook.h"
#include "features/business/BusinessMetaView.h"
#include "features/business/BusinessTeamView.h"
#include "features/discovery/GeoSearchResultsView.h"
#include "features/discovery/ShowcaseGrid.h"

#include "session/CoordinateString.h"
#include "session/Network.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/SectionGrid.h"
#include "widgets/PageColumn.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace business_look;

namespace {

QFont descriptionFont()
{
    return kerned(TextStyle::headline, FontWeight::regular);
}

// The description text: a click toggles how many lines it shows.
class DescriptionText : public QLabel {
public:
    // An empty toggle is allowed: the hidden label used for measuring has none.
    DescriptionText(const QString &text, int lines, std::function<void()> toggle)
        : QLabel(text), toggle_(std::move(toggle))
    {
        // QLabel guesses the format by default, so a description holding markup would otherwise be
        // rendered instead of shown as typed.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
        setFont(descriptionFont());
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText,
                         app_palette::hierarchyMedium().resolved(ColorSchemeProvider::shared().scheme()));
        setPalette(palette);
        // limit() reads the label's own font, so setFont has to come first. Text beyond the limit
        // is cut off at the bottom, as the alignment keeps the first lines in view.
        setMaximumHeight(limit(lines));
        setCursor(Qt::PointingHandCursor);
    }

    // The height of that many lines plus the padding above and below. With a line spacing of 20,
    // four lines take 80 and both paddings.
    int limit(int lines) const { return QFontMetrics(font()).lineSpacing() * lines + 2 * defaultPadding; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Releasing outside the label cancels the click. Calling an empty std::function would
        // throw, hence the last test.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && toggle_)
            toggle_();
    }

private:
    std::function<void()> toggle_;
};

// The map's frame: as wide as it is given, its height following from the aspect ratio.
class AspectFrame : public QWidget {
public:
    AspectFrame(QWidget *content, double aspect) : aspect_(aspect)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // The fraction is dropped: at 25:9, a width of 320 gives 115.2 and so 115.
    int heightForWidth(int width) const override { return int(width / aspect_); }

private:
    double aspect_;
};

} // namespace

BusinessView::BusinessView(Business::Global business, bool allowEdit, Network &network, QWidget *parent)
    : QWidget(parent), business_(std::move(business)), allowEdit_(allowEdit), network_(network)
{
    // Reads the member, because the parameter has already been moved from.
    mapFocus_ = positionOf(business_.micro.coordinates);
    cells_ = {meta, description};
    if (mapFocus_)
        cells_.push_back(map);
    cells_.push_back(team);

    // Cell heights are measured once on stand-ins that load no pictures.
    Business::Micro plain = business_.micro;
    // The URL is cleared on a copy, so the record keeps its picture for the real cell.
    plain.profilePicURL.reset();
    // The picture's side is the least height, so a short text cannot make the cell lower than the
    // picture.
    metaHeight_ = std::max<double>(BusinessMetaView::pictureSide, BusinessMetaView(plain, network).sizeHint().height());
    std::vector<BusinessTeamMember::Global> sampleMember;
    // The first member sets the height for the whole row, which grows sideways. An empty team is
    // measured with no buttons.
    if (!business_.team.empty()) {
        sampleMember.push_back(business_.team.front());
        sampleMember.front().user.profilePicURL.reset();
    }
    teamHeight_ = BusinessTeamView(sampleMember, network).sizeHint().height();
    // Kept for the life of the page, since cellHeight asks it again for every width. It is made
    // with the expanded limit; cellHeight applies the current one itself.
    descriptionMeasure_ = new DescriptionText({}, expandedLines, {});
    descriptionMeasure_->setParent(this);
    descriptionMeasure_->hide();

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    SectionGrid::Style style;
    style.columns = {minimumColumnWidth, maximumColumnWidth};
    style.padding = QMarginsF(defaultPadding, defaultPadding + (allowEdit_ ? 0 : globalPageTopPadding), defaultPadding,
                              defaultPadding);
    info_ = new SectionGrid(style);
    info_->setMaximumWidth(contentMaxWidth);
    auto *infoRow = new QHBoxLayout;
    infoRow->addStretch(1);
    // The large stretch factor gives the grid nearly all the width against 1 on each side. Once it
    // reaches its maximum, the two side stretches share the rest and centre it.
    infoRow->addWidget(info_, contentMaxWidth);
    infoRow->addStretch(1);
    column->addLayout(infoRow);
    // Comes after the cells, the heights and the measuring label are set, because the grid's
    // callbacks read them.
    buildSections();

    const int xxLarge = int(rawValue(Fibonacci::xxLarge));
    showcasesHeader_ = text(tr("Project Showcases"), kerned(TextStyle::title, FontWeight::light),
                            app_palette::hierarchyLow());
    showcasesHeader_->setContentsMargins(xxLarge, xxLarge, xxLarge, xxLarge);
    column->addWidget(showcasesHeader_);
    if (business_.showcases) {
        // Only members editing their business see the cards' Edit and Delete.
        showcases_ = new ShowcaseGrid(sortedShowcases(*business_.showcases, Timestamp::now()), allowEdit_, network);
        column->addWidget(showcases_);
    }
    column->addStretch(1);

    // Qualified because the member function scrollArea() hides the one in the namespace.
    scroll_ = business_look::scrollArea(content, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
}

std::vector<Showcase::Global> BusinessView::sortedShowcases(std::vector<Showcase::Global> showcases, Timestamp now)
{
    // One fixed now serves every comparison, which keeps the order consistent. With now at 200,
    // showcases edited at 100, never and 300 come out as 300, never, 100.
    std::stable_sort(showcases.begin(), showcases.end(), [now](const Showcase::Global &a, const Showcase::Global &b) {
        return a.micro.editedDate.value_or(now) > b.micro.editedDate.value_or(now);
    });
    return showcases;
}

void BusinessView::setExpandDescription(bool expand)
{
    if (expand == expandDescription_)
        return;
    // Set before the queued rebuild, so height and widget both follow the new value. After two
    // quick changes, each queued rebuild reads the latest one.
    expandDescription_ = expand;
    // The click that asked for it may still be running inside the cell the grid replaces.
    QMetaObject::invokeMethod(this, &BusinessView::buildSections, Qt::QueuedConnection);
}

// The callbacks capture this, which is sound because the grid lives inside the page.
void BusinessView::buildSections()
{
    SectionGrid::Section section;
    section.count = int(cells_.size());
    section.height = [this](int index, double width) { return cellHeight(cells_[std::size_t(index)], width); };
    section.make = [this](int index) { return makeCell(cells_[std::size_t(index)]); };
    info_->setSections({section});
}

QWidget *BusinessView::makeCell(Cell cell)
{
    switch (cell) {
    case meta:
        return new BusinessMetaView(business_.micro, network_);
    case description:
        return new DescriptionText(QString::fromStdString(business_.micro.description.value_or(std::string())),
                                   expandDescription_ ? expandedLines : collapsedLines,
                                   [this] { setExpandDescription(!expandDescription_); });
    // Reached only when mapFocus_ holds a position, since the constructor lists the map cell on
    // that condition.
    case map: {
        auto *results = new GeoSearchResultsView(network_, mapFocus_);
        auto *frame = new AspectFrame(results, mapAspectRatio);
        ClipEffect::apply(*frame, globalCornerRadius);
        return frame;
    }
    case team:
        return new BusinessTeamView(business_.team, network_);
    }
    return nullptr;
}

double BusinessView::cellHeight(Cell cell, double width) const
{
    switch (cell) {
    case meta:
        return metaHeight_;
    case description: {
        descriptionMeasure_->setText(QString::fromStdString(business_.micro.description.value_or(std::string())));
        // The header can declare the member only as a QLabel, as DescriptionText is local to this
        // source file.
        auto *measure = static_cast<DescriptionText *>(descriptionMeasure_);
        const int lines = expandDescription_ ? expandedLines : collapsedLines;
        // A short text takes just the height it needs and a longer one stops at the limit, which
        // is also the made label's maximum height.
        return std::min(measure->heightForWidth(int(width)), measure->limit(lines));
    }
    case map:
        // Must use the same ratio as the map's AspectFrame, or the frame would not fit its cell.
        return width / mapAspectRatio;
    case team:
        return teamHeight_;
    }
    return 0;
}

#include "moc_BusinessView.cpp"
