/*
 * Draws the kit's sliders, buttons, containers and video player on temporary pages and saves a PNG
 * for each page and scheme. renderControlsPages, the one function visible outside, hands every
 * page function the scheme and an output path. A page function builds its widgets on a local
 * QWidget, shows it, sends made-up mouse or scroll events where a held state is wanted, waits and
 * then grabs the page. The events must follow the showing, because they need widgets that the
 * layout has already placed. The pages share nothing but the test clip, which is made once and
 * without which the video page is skipped.
 */
#include "tests/gallery/ControlsGallery.h"

#include "tests/gallery/GalleryPage.h"
#include "tests/gallery/GallerySchemes.h"
#include "ui-kit/DreamButtonCellStyle.h"
#include "ui-kit/DreamButtonCircleStyle.h"
#include "ui-kit/DreamButtonRectangleStyle.h"
#include "ui-kit/DreamSlider.h"
#include "ui-kit/GridStack.h"
#include "ui-kit/KitApplicationStyle.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/Palette.h"
#include "ui-kit/RavPlayerView.h"
#include "ui-kit/RefreshableScrollView.h"
#include "ui-kit/Shapes.h"
#include "ui-kit/SolButtonStyle.h"
#include "ui-kit/StaggeredGrid.h"
#include "ui-kit/Typography.h"
#include "ui-kit/Unlocker.h"
#include "ui-kit/VaroSlider.h"
#include "ui-kit/WaterfallGrid.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScrollEvent>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Shared by the sliders and the slide-to-confirm control, so their unfilled parts match within a
// scheme.
QColor trackColor(ColorScheme scheme)
{
    return scheme == ColorScheme::light ? QColor(222, 222, 228) : QColor(58, 58, 62);
}

// A rounded card of one colour with a title, of a fixed height.
class GridCard : public QWidget {
public:
    // Equal minimum and maximum heights fix the height, while the width may grow from 60 with its
    // container. This lets the grids decide the column width and shows how they deal with uneven
    // heights.
    GridCard(QColor fill, QString title, int height) : fill_(fill), title_(std::move(title))
    {
        setMinimumSize(60, height);
        setMaximumHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // A plain QWidget without a layout has no useful size hint, and the Fixed vertical policy
    // takes its height from here. Reading minimumHeight keeps the hint equal to the height given
    // to the constructor.
    QSize sizeHint() const override { return {120, minimumHeight()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(kit::continuousRoundedRect(QRectF(rect()), 14), fill_);
        p.setPen(Qt::white);
        p.setFont(typography::kernedFont(TextStyle::headline, FontDesign::standard, FontWeight::semibold,
                                         KerningLevel::narrow));
        // The text area is 10 in from the sides and 8 from top and bottom: a card of 120 by 70
        // leaves 100 by 54, with the title in its lower left corner.
        p.drawText(rect().adjusted(10, 8, -10, -8), Qt::AlignLeft | Qt::AlignBottom, title_);
    }

private:
    QColor fill_;
    QString title_;
};

// Repeats after eight colours, so index 8 gives the first again and 17, the last bar of the strip,
// gives the second. The index must not be negative, as the remainder would then be negative too.
QColor cardColour(int i)
{
    const QColor colours[] = {palette::dreamOcean(),  palette::dreamGreen(),  palette::dreamPink(),
                              palette::dreamPurple(), palette::dreamPetrol(), palette::dreamRed(),
                              palette::dreamTeal(),   palette::dreamBlue()};
    return colours[i % 8];
}

// Sends a press with no release, so the control stays in its pressed or dragging state for the
// picture. The event goes straight to the widget and at is in that widget's own coordinates; its
// global position is right only once the widget has been placed.
void press(QWidget *widget, QPointF at)
{
    QMouseEvent event(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &event);
}

// Showing a page that is already visible changes nothing, so this also serves pages that had to be
// shown earlier to receive events. The wait should cover the longest animation the page has
// running.
void save(QWidget &widget, const QString &path, int waitMs = 100)
{
    widget.show();
    QTest::qWait(waitMs);
    widget.grab().save(path);
}

void slidersPage(ColorScheme scheme, const QString &out)
{
    // The page lives on the stack and becomes the parent of what its layout holds, so the widgets
    // created with new below are deleted with it on return.
    QWidget page;
    colourPage(page, scheme);
    auto *grid = new QGridLayout(&page);
    grid->setContentsMargins(32, 32, 32, 32);
    grid->setSpacing(24);
    // Makes a paint callback that fills its rectangle with one colour. The inner lambda holds the
    // colour by value, since the slider calls it long after the argument here is gone.
    const auto layer = [](QColor c) { return [c](QPainter &p, const QRectF &r) { p.fillRect(r, c); }; };
    // value is in the slider's own range, 0 to 100 for these entries. size has to suit the
    // alignment: the vertical slider is tall, 60 by 180, where the others are wide.
    struct VaroEntry {
        const char *title;
        Qt::Alignment alignment;
        QSize size;
        double value;
        const char *symbol;
    };
    const VaroEntry varos[] = {
        {"Varo leading 35 %", Qt::AlignLeft | Qt::AlignVCenter, {260, 44}, 35, "sun.haze.fill"},
        {"Varo trailing 70 %", Qt::AlignRight | Qt::AlignVCenter, {260, 44}, 70, "camera.fill"},
        {"Varo vertical 60 %", Qt::AlignBottom | Qt::AlignHCenter, {60, 180}, 60, "paintbrush.fill"},
    };
    int row = 0;
    for (const auto &v : varos) {
        auto *s = new VaroSlider(v.alignment, 0, 100, layer(palette::dreamGreen()), layer(trackColor(scheme)), 15);
        s->setFixedSize(v.size);
        s->setPercentage(v.value);
        s->setIcon({QString::fromUtf8(v.symbol), 6, Qt::white});
        grid->addWidget(galleryCaption(QString::fromUtf8(v.title)), row, 0);
        // The caption and its slider share a row, so the row number moves on only here, in the
        // second of the two calls.
        grid->addWidget(s, row++, 1, Qt::AlignLeft);
    }
    // One look for both Dream sliders, so that the pictures differ by state alone. Its 240 by 52
    // is repeated in their fixed sizes and must be changed with them. Their range is 0 to 1, so
    // 0.4 below corresponds to 40 on the sliders above.
    const DreamSlider::Look look{QSizeF(52, 52), QSizeF(240, 52), palette::dreamSkyBlue(), trackColor(scheme)};
    auto *resting = new DreamSlider(Qt::AlignLeft | Qt::AlignVCenter, 0, 1, look);
    resting->setFixedSize(240, 52);
    resting->setPercentage(0.4);
    resting->setIcon({QStringLiteral("sun.dust.fill"), 8, textColor(scheme)});
    // Given no value here; the press further down is its sole input.
    auto *dragged = new DreamSlider(Qt::AlignLeft | Qt::AlignVCenter, 0, 1, look);
    dragged->setFixedSize(240, 52);
    dragged->setIcon({QStringLiteral("sun.dust.fill"), 8, textColor(scheme)});
    grid->addWidget(galleryCaption(QStringLiteral("Dream at rest")), row, 0);
    grid->addWidget(resting, row++, 1, Qt::AlignLeft);
    grid->addWidget(galleryCaption(QStringLiteral("Dream while dragging")), row, 0);
    grid->addWidget(dragged, row++, 1, Qt::AlignLeft);
    page.show();
    QTest::qWait(50);
    // Half way down the 52 high slider and at 150 of its 240 width, 62.5 % along. The page has
    // been shown and given 50 ms first, so that the slider is in place.
    press(dragged, QPointF(150, 26));
    save(page, out, 700);
}

void solDreamButtonsPage(ColorScheme scheme, const QString &out)
{
    QWidget page;
    colourPage(page, scheme);
    // A colourful strip behind the blurred button, so the blur shows.
    auto *strip = new QLabel(&page);
    // 18 bars of 50 fill the width of 900 exactly. The painter sits in its own block so that it
    // has finished before the image is turned into a pixmap.
    QImage art(900, 60, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&art);
        for (int i = 0; i < 18; ++i)
            p.fillRect(QRect(i * 50, 0, 50, 60), cardColour(i));
    }
    strip->setPixmap(QPixmap::fromImage(art));
    auto *grid = new QGridLayout(&page);
    grid->setContentsMargins(32, 32, 32, 32);
    grid->setSpacing(20);
    const QColor blue = palette::dreamBlue();
    using Mode = SolButtonStyle::ButtonMode;
    // Builds the Sol variants from one set of values. With blur on, the fill is a nearly clear
    // white, the shadow is off and the accent follows the scheme's text colour, so what lies
    // behind the button can be seen through it.
    const auto solStyle = [&](Mode mode, bool blur = false) {
        return SolButtonStyle({.accent = blur ? textColor(scheme) : Qt::white,
                               .backgroundColor = blur ? QColor(255, 255, 255, 40) : blue,
                               .pressedBackgroundColor = blue.darker(130),
                               .cornerRadius = 12,
                               .shadowEnabled = !blur,
                               .shadowRadius = 8,
                               .shadowOffset = QPointF(0, 3),
                               .blurBackground = blur,
                               .mode = mode,
                               .padding = 10});
    };
    // style is a factory and not a finished style, because two buttons are made from each entry
    // and each gets a style of its own. An empty symbol means no icon, and minWidth stays 0 unless
    // a row needs more room.
    struct Entry {
        QString title;
        std::function<KitButtonStyle *()> style;
        QString text, symbol;
        int minWidth = 0;
    };
    // The order counts: the strip is laid behind row 4, which is the blurred Sol entry, counting
    // from 0. An entry added or moved above it means changing that row number too. The factories
    // capture by reference and are valid only inside this function.
    const std::vector<Entry> entries = {
        {"Sol standard", [&] { return new SolButtonStyle(solStyle(Mode::standard)); }, "Publish", ""},
        {"Sol leading line", [&] { return new SolButtonStyle(solStyle(Mode::leadingLine)); }, "Tour", "", 260},
        {"Sol center line", [&] { return new SolButtonStyle(solStyle(Mode::centerLine)); }, "Centre", ""},
        {"Sol line and arrow", [&] { return new SolButtonStyle(solStyle(Mode::leadingLineCircle)); }, "Next stop", "",
         260},
        {"Sol blurred", [&] { return new SolButtonStyle(solStyle(Mode::standard, true)); }, "Over the scene", ""},
        {"Dream cell", [&] { return new DreamButtonCellStyle(15); }, "A cell row", "house.fill", 220},
        {"Dream circle", [&] { return new DreamButtonCircleStyle(); }, "", "xmark"},
        {"Dream coloured",
         [&] {
             return new DreamButtonRectangleStyleColored({.padding = 12,
                                                          .fontColor = Qt::white,
                                                          .fontStyle = DreamFontStyle::bold,
                                                          .foregroundColor = palette::dreamGreen()});
         },
         "Save", "bookmark.fill"},
        {"Dream neutral",
         [&] { return new DreamButtonRectangleStyleNeutral({.padding = 12, .fontStyle = DreamFontStyle::body}); },
         "Cancel", ""},
    };
    std::vector<KitButton *> pressed;
    int row = 0;
    for (const auto &entry : entries) {
        grid->addWidget(galleryCaption(entry.title), row, 0);
        for (int column = 1; column <= 2; ++column) {
            // Takes ownership of the new style and frees it at the end of this pass, while the
            // button lives on. The button therefore may not depend on this object after its
            // constructor.
            std::unique_ptr<KitButtonStyle> style(entry.style());
            auto *b = new KitButton(*style);
            b->setText(entry.text);
            b->setFont(typography::weightedSystemFont(TextStyle::body, FontDesign::standard, FontWeight::semibold));
            if (!entry.symbol.isEmpty())
                b->setSymbol(entry.symbol, 18, FontWeight::semibold);
            b->setLabelPadding(QMarginsF(15, 9, 15, 9));
            b->setMinimumWidth(entry.minWidth);
            grid->addWidget(b, row, column);
            // Column 1 stays released; the buttons of column 2 are collected and pressed later,
            // once the page is visible.
            if (column == 2)
                pressed.push_back(b);
        }
        ++row;
    }
    // row now equals the number of entries, so the two captions land in the row below the last
    // buttons.
    grid->addWidget(galleryCaption(QStringLiteral("released")), row, 1);
    grid->addWidget(galleryCaption(QStringLiteral("pressed")), row, 2);
    page.adjustSize();
    page.show();
    QTest::qWait(50);
    // The strip lies behind the blurred row.
    const QWidget *blurred = grid->itemAtPosition(4, 1)->widget();
    // The strip is outside the layout and is placed by hand once the button's position is known.
    // It reaches 10 above and below the button, so a button 40 high gives a strip of 60, the
    // height of the artwork.
    strip->setGeometry(0, blurred->y() - 10, page.width(), blurred->height() + 20);
    // Puts the strip beneath its sibling widgets, or it would cover the button that is meant to
    // blur it.
    strip->lower();
    // Aims at the centre of the drawn body, which need not be the centre of the widget. No release
    // follows, so the whole column is held down at once.
    for (KitButton *b : pressed)
        press(b, b->bodyRect().center());
    save(page, out, 400);
}

void containersPage(ColorScheme scheme, const QString &out)
{
    QWidget page;
    colourPage(page, scheme);
    page.resize(1180, 760);
    auto *grid = new QGridLayout(&page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setSpacing(18);

    auto *waterfall = new WaterfallGrid;
    // The ids given to addItem are the numbers 0 to 8, so they are unique within the grid and
    // match the titles on the cards.
    waterfall->setGridStyle(GridStyle::make(3, 8, QMarginsF(), std::nullopt));
    waterfall->setFixedSize(360, 330);
    // The uneven heights make the packing of the columns visible. The table has nine entries, for
    // the nine cards here and the first seven in the staggered grid; more cards need more entries.
    const int heights[] = {120, 70, 150, 90, 60, 110, 80, 130, 50};
    for (int i = 0; i < 9; ++i)
        waterfall->addItem(QString::number(i), new GridCard(cardColour(i), QString::number(i), heights[i]));
    grid->addWidget(galleryCaption(QStringLiteral("Waterfall grid, 3 columns")), 0, 0);
    grid->addWidget(waterfall, 1, 0, Qt::AlignTop);

    std::vector<QWidget *> items;
    for (int i = 0; i < 7; ++i)
        items.push_back(new GridCard(cardColour(i + 3), QString::number(i), heights[i]));
    auto *staggered = new StaggeredGrid(items, 2, false, 10);
    staggered->setFixedSize(300, 330);
    grid->addWidget(galleryCaption(QStringLiteral("Staggered grid, 2 columns")), 0, 1);
    grid->addWidget(staggered, 1, 1, Qt::AlignTop);

    // Numbers the cells row by row for the colours: row 2, column 1 is 2 * 3 + 1 = 7, the last of
    // the eight. The fixed width of 80 overrides the card's wish to expand.
    auto *stack = new GridStack(3, 3, [](int r, int c) {
        auto *cell = new GridCard(cardColour(r * 3 + c), QStringLiteral("%1,%2").arg(r).arg(c), 60);
        cell->setFixedWidth(80);
        return cell;
    });
    grid->addWidget(galleryCaption(QStringLiteral("Grid stack 3 x 3")), 0, 2);
    grid->addWidget(stack, 1, 2, Qt::AlignTop);

    // The refreshable scroll view pulled past its threshold.
    auto *indicator = new QLabel(QStringLiteral("Refreshing…"));
    indicator->setAlignment(Qt::AlignCenter);
    indicator->setMinimumHeight(40);
    // Five cards of 70 make at least 350, more than the view's height of 330, so the feed has
    // something to scroll.
    auto *feed = new QWidget;
    auto *feedLayout = new QVBoxLayout(feed);
    for (int i = 0; i < 5; ++i)
        feedLayout->addWidget(new GridCard(cardColour(i + 1), QStringLiteral("Showcase %1").arg(i), 70));
    // The refresh handler does nothing with its argument, so a refresh that starts is not ended
    // from here.
    auto *refreshable = new RefreshableScrollView(
        true, [](auto) {}, indicator, feed);
    refreshable->setFixedSize(300, 330);
    grid->addWidget(galleryCaption(QStringLiteral("Pull to refresh, primed")), 2, 0);
    grid->addWidget(refreshable, 3, 0);

    // The slide-to-confirm control at 55 %.
    auto *unlocker = new Unlocker(
        18, 80, 0.4,
        [scheme](QPainter &p, double fill, QSizeF size) {
            // Draws the track first, then the filled part up to fill, then the text, which stays
            // readable over both. The text is centred on the full control and so does not move as
            // the fill grows. At a height of 56 the corner radius is 28, which rounds the ends
            // completely.
            const QRectF all(QPointF(0, 0), size);
            p.fillPath(kit::continuousRoundedRect(all, size.height() / 2), trackColor(scheme));
            p.fillPath(kit::continuousRoundedRect(QRectF(0, 0, fill, size.height()), size.height() / 2),
                       palette::dreamGreen());
            p.setPen(textColor(scheme));
            p.drawText(all, Qt::AlignCenter, QStringLiteral("Slide to publish"));
        },
        {});
    unlocker->setFixedSize(300, 56);
    grid->addWidget(galleryCaption(QStringLiteral("Slide to confirm, dragged")), 2, 1);
    grid->addWidget(unlocker, 3, 1, Qt::AlignTop);

    page.show();
    QTest::qWait(100);
    // The second point is the overshoot: 80 past the top edge, twice the indicator's minimum
    // height. The event goes to the viewport, where a scroll area receives scroll events, and no
    // finishing event follows, so the view stays pulled.
    QScrollEvent pulled(QPointF(0, 0), QPointF(0, -80), QScrollEvent::ScrollUpdated);
    QApplication::sendEvent(refreshable->viewport(), &pulled);
    press(unlocker, QPointF(40, 28));
    // The drag needs the press before it. A move event names no button of its own but lists the
    // left one as held, as Qt does for a real drag. At x 165 of 300 the pointer is 55 % along, and
    // without a release the control stays there.
    QMouseEvent move(QEvent::MouseMove, QPointF(165, 28), unlocker->mapToGlobal(QPointF(165, 28)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(unlocker, &move);
    save(page, out, 600);
}

// Expects the path of an existing clip; the caller checks for the empty path that testClip returns
// on failure. Both start times, 1.2 and 2.0, lie within the clip's 3 seconds and must stay there
// if it is made shorter.
void videoPage(ColorScheme scheme, const QString &out, const QString &clip)
{
    QWidget page;
    colourPage(page, scheme);
    auto *grid = new QGridLayout(&page);
    grid->setContentsMargins(24, 24, 24, 24);
    auto *withControls = new RavPlayerView(QUrl::fromLocalFile(clip), 1.2, false, true);
    withControls->setFixedSize(400, 260);
    auto *filled = new RavPlayerView(QUrl::fromLocalFile(clip), 2.0, false, true);
    filled->setShowsPlaybackControls(false);
    // The shapes differ on purpose: to cover 400 by 260, a frame of 320 by 240 has to grow to 400
    // by 300, so 40 of its height do not fit.
    filled->setVideoGravity(VideoGravity::resizeAspectFill);
    filled->setFixedSize(400, 260);
    // A child of the player and not of the page, so it is positioned within the player and drawn
    // above it.
    auto *overlay = new QLabel(QStringLiteral("Welcome"), filled);
    overlay->setFont(
        typography::kernedFont(TextStyle::largeTitle, FontDesign::standard, FontWeight::black, KerningLevel::narrow));
    overlay->setStyleSheet(QStringLiteral("color: white"));
    overlay->move(24, 180);
    grid->addWidget(galleryCaption(QStringLiteral("Player with controls, paused at 1.2 s")), 0, 0);
    grid->addWidget(withControls, 1, 0);
    grid->addWidget(galleryCaption(QStringLiteral("Filling, no controls, text over it")), 0, 1);
    grid->addWidget(filled, 1, 1);
    page.show();
    // Opening the clip and decoding the first frames take real time, hence a longer wait than on
    // the other pages.
    QTest::qWait(1500);
    page.grab().save(out);
}

// A 3-second test clip, made once; empty when ffmpeg fails.
QString testClip()
{
    // Declared before clip so that it is destroyed after it; the folder and the video in it last
    // until the program ends.
    static QTemporaryDir temp;
    // The initialiser runs on the first call alone and its result is kept, failure included, so
    // the second scheme neither encodes the clip again nor retries ffmpeg.
    static const QString clip = [] {
        const QString path = temp.filePath(QStringLiteral("clip.mp4"));
        // Blocks until ffmpeg ends. execute returns a negative number when the program cannot be
        // started or crashes, so the test for 0 covers a missing ffmpeg as well as a failed
        // encoding.
        const int made = QProcess::execute(QStringLiteral("ffmpeg"),
                                           {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                            "testsrc=duration=3:size=320x240:rate=25", "-c:v", "libx264", "-pix_fmt",
                                            "yuv420p", path});
        return made == 0 ? path : QString();
    }();
    return clip;
}

} // namespace

void renderControlsPages(ColorScheme scheme, const QDir &dir)
{
    const QString suffix = schemeSuffix(scheme);
    slidersPage(scheme, dir.filePath(QStringLiteral("sliders") + suffix));
    solDreamButtonsPage(scheme, dir.filePath(QStringLiteral("sol-dream-buttons") + suffix));
    containersPage(scheme, dir.filePath(QStringLiteral("containers") + suffix));
    // The first call may take a while, as it makes the clip; the one that passes the path on gets
    // the stored result. If there is no clip, the other three pages are still written.
    if (!testClip().isEmpty())
        videoPage(scheme, dir.filePath(QStringLiteral("video") + suffix), testClip());
}
