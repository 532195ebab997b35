// Renders the shared views (soft buttons, loading animation, artwork, progress rows, location picker, Markdown
// page, browser, image share and QR views) in the light and the dark scheme to PNG files in the folder given as
// the first argument, for a person to look at. Run it under xvfb-run with QT_QPA_PLATFORM=xcb: the browser
// draws through OpenGL.
#include "widgets/media/IndicatorBar.h"
#include "widgets/media/CompressorItemView.h"
#include "service/media/TransferJob.h"
#include "widgets/media/JobRowView.h"
#include "tests/gallery/GalleryApp.h"
#include "tests/gallery/GalleryPage.h"
#include "tests/gallery/GallerySchemes.h"
#include "tests/gallery/SharingPages.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/Shapes.h"
#include "ui-kit/TemplateArt.h"
#include "ui-kit/AppPalette.h"
#include "widgets/LoadingIndefiniteView.h"
#include "records/ShowcaseMicro.h"
#include "widgets/BottomSheetView.h"
#include "widgets/BusinessCellView.h"
#include "widgets/IteratorView.h"
#include "widgets/Neumorphic.h"
#include "widgets/ShowcaseFactsView.h"
#include "widgets/SoftButtonStyle.h"
#include "widgets/SoftEffects.h"
#include "widgets/VectorAnimationView.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <rlottie.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// One picture of the gallery: the caller fills the grid, then save() lays the page out, shows it
// and grabs it. Views added to the grid become children of the widget, so they are destroyed
// together with the Page and callers never delete them.
struct Page {
    explicit Page(ColorScheme scheme, std::optional<QColor> background = std::nullopt) : scheme(scheme)
    {
        colourPage(widget, scheme);
        // Comes after colourPage, so the given colour has the last word on the Window role, while
        // the other roles are copied over as they were.
        if (background) {
            QPalette pal = widget.palette();
            pal.setColor(QPalette::Window, *background);
            widget.setPalette(pal);
        }
        // Constructing the layout with the widget installs it there and hands over ownership, so
        // the grid member is a plain pointer that nothing here deletes.
        grid = new QGridLayout(&widget);
        grid->setSpacing(24);
        grid->setContentsMargins(32, 32, 32, 32);
    }

    // Saves once ready() holds (animations at a frame worth showing).
    void save(
        const QString &path, const std::function<bool()> &ready = [] { return true; })
    {
        // The widget has no size of its own yet; this takes it from the layout, so it must come
        // after the last view has been added.
        widget.adjustSize();
        widget.show();
        // Runs the event loop for a moment, so that first paints and started animations happen
        // before ready() is asked for the first time.
        QTest::qWait(100);
        // Polls ready() for up to 5 seconds. The default condition holds at once; one that never
        // holds reaches require as false.
        require(QTest::qWaitFor(ready, 5000), "the state to show");
        // Renders the widget itself instead of copying the screen, so other windows that overlap
        // it don't matter.
        widget.grab().save(path);
    }

    ColorScheme scheme;
    QWidget widget;
    QGridLayout *grid;
};

// One of the three outlines passed as a shape to the soft styles. The radius stays 14 whatever the
// size of the rect.
QPainterPath roundedRect(const QRectF &rect)
{
    return kit::continuousRoundedRect(rect, 14);
}
// Half the height as radius turns the ends of a wide rect into half circles: a rect 40 high gets a
// radius of 20.
QPainterPath capsule(const QRectF &rect)
{
    return kit::circularRoundedRect(rect, rect.height() / 2);
}
// The ellipse touches all four sides, so the outline is a true circle only when the rect is
// square.
QPainterPath circle(const QRectF &rect)
{
    QPainterPath path;
    path.addEllipse(rect);
    return path;
}

// Builds one row per button style: the caption, the button at rest, and a second copy of it held
// down.
void softPage(ColorScheme scheme, const QString &out)
{
    const Neumorphic colors{scheme};
    // The page and the buttons share the same main colour, so it is the shadows and not the fill
    // that set a resting button off from its background.
    Page page(scheme, colors.mainColor());
    page.grid->setSpacing(40);
    page.grid->setContentsMargins(48, 48, 48, 48);
    const QColor text = colors.secondaryColor();
    // Rows built through this differ only in shape and pressed effect, which keeps them
    // comparable.
    const auto dynamic = [&](SoftShape shape, SoftButtonPressedEffect effect) {
        return SoftDynamicButtonStyle({.shape = std::move(shape),
                                       .mainColor = colors.mainColor(),
                                       .textColor = text,
                                       .darkShadowColor = colors.darkShadowColor(),
                                       .lightShadowColor = colors.lightShadowColor(),
                                       .pressedEffect = effect});
    };
    struct Entry {
        QString title;
        // A factory instead of a finished button, because a widget can sit in only one cell and
        // each row needs two instances.
        std::function<KitButton *()> make;
    };
    // The button is returned without a parent and gets one when it is added to the grid. A width
    // of 0 means no minimum is set.
    const auto button = [](const KitButtonStyle &style, const QString &label, int width = 0) {
        auto *b = new KitButton(style);
        b->setText(label);
        if (width)
            b->setMinimumWidth(width);
        return b;
    };
    // The factories capture this function's locals by reference, so the entries must not be used
    // after it returns.
    const std::vector<Entry> entries = {
        {"SoftButtonStyle",
         [&] {
             return button(SoftButtonStyle({.shape = roundedRect,
                                            .mainColor = colors.mainColor(),
                                            .textColor = text,
                                            .darkShadowColor = colors.darkShadowColor(),
                                            .lightShadowColor = colors.lightShadowColor()}),
                           "Continue", 260);
         }},
        {"dynamic, none", [&] { return button(dynamic(capsule, SoftButtonPressedEffect::none), "Follow"); }},
        {"dynamic, flat", [&] { return button(dynamic(capsule, SoftButtonPressedEffect::flat), "Follow"); }},
        {"dynamic, hard", [&] { return button(dynamic(capsule, SoftButtonPressedEffect::hard), "Follow"); }},
        {"circle, hard",
         [&] {
             auto *b = button(dynamic(circle, SoftButtonPressedEffect::hard), QString());
             b->setSymbol("star.fill", 22);
             // Makes the button at least as wide as it is high, since the circle outline would
             // stretch in a narrow one: a hint of 30 by 44 becomes 44 by 44. A hint already wider
             // than high is kept.
             b->setFixedSize(b->sizeHint().expandedTo(QSize(b->sizeHint().height(), 0)));
             return b;
         }},
    };
    int row = 0;
    for (const Entry &entry : entries) {
        auto *caption = galleryCaption(entry.title);
        // Captions on this page stand on the main colour instead of the usual page colour, so they
        // take the text colour of the buttons.
        QPalette pal = caption->palette();
        pal.setColor(QPalette::WindowText, text);
        caption->setPalette(pal);
        page.grid->addWidget(caption, row, 0);
        page.grid->addWidget(entry.make(), row, 1, Qt::AlignLeft);
        KitButton *pressed = entry.make();
        // Shows the pressed look without any mouse event, and it stays that way until the page is
        // grabbed.
        pressed->setDown(true);
        page.grid->addWidget(pressed, row, 2, Qt::AlignLeft);
        ++row;
    }
    page.save(out);
}

// Frames of a bundled animation side by side, on the page colour.
QLabel *frameStrip(const QString &name, int frames, int height)
{
    QFile file(QStringLiteral(":/animations/") + name + ".json");
    file.open(QIODevice::ReadOnly);
    // The last argument turns off rlottie's model cache, so each call parses the JSON anew.
    const auto animation = rlottie::Animation::loadFromData(file.readAll().toStdString(), name.toStdString(), "",
                                                            false);
    std::size_t w = 0, h = 0;
    animation->size(w, h);
    // Keeps the proportions of the canvas, dividing as doubles before cutting to whole pixels: a
    // canvas of 800 by 100 at height 40 becomes 320 wide.
    const int width = int(double(w) / double(h) * height);
    const bool wide = width > 2 * height; // wide canvases stack their frames
    // Gaps of 8 lie only between frames, hence frames - 1 of them. Six square frames 72 high need
    // 6 * 72 + 5 * 8 = 472 by 72; three frames of 320 by 40 are wide, so they stack to 320 by 136.
    const QSize stripSize = wide ? QSize(width, height * frames + 8 * (frames - 1))
                                 : QSize(width * frames + 8 * (frames - 1), height);
    QImage strip(stripSize, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (int i = 0; i < frames; ++i) {
        QImage frame(width, height, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        // rlottie draws straight into the memory of the image, so the frame must outlive the
        // surface, its format must be premultiplied ARGB, and the real row stride has to be passed
        // along.
        rlottie::Surface surface(reinterpret_cast<std::uint32_t *>(frame.bits()), std::size_t(width),
                                 std::size_t(height), std::size_t(frame.bytesPerLine()));
        // Spreads the samples evenly from the first frame to the last: with 61 frames in total and
        // 6 wanted, these are 0, 12, 24, 36, 48 and 60. The divisor means that at least two frames
        // must be asked for.
        animation->renderSync(std::size_t(i * (animation->totalFrame() - 1) / (frames - 1)), surface);
        p.drawImage(wide ? QPoint(0, i * (height + 8)) : QPoint(i * (width + 8), 0), frame);
    }
    p.end();
    auto *label = new QLabel;
    label->setPixmap(QPixmap::fromImage(strip));
    return label;
}

// Draws the same artwork at 16, 24 and 64 pixels in one strip, to compare how it holds up at each
// size.
QLabel *icons(const char *name, std::optional<QColor> tint)
{
    // The three sizes plus two gaps of 16 give 136. The icons start at x = 0, 32 and 72, so the
    // last one ends exactly at the right edge.
    QImage row(16 + 24 + 64 + 32, 64, QImage::Format_ARGB32_Premultiplied);
    row.fill(Qt::transparent);
    QPainter p(&row);
    int x = 0;
    for (int size : {16, 24, 64}) {
        // Centres each size vertically in the 64 high strip: the offsets are 24, 20 and 0.
        p.drawImage(x, (64 - size) / 2, template_art::image(name, QSizeF(size, size), 1, tint));
        x += size + 16;
    }
    p.end();
    auto *label = new QLabel;
    label->setPixmap(QPixmap::fromImage(row));
    return label;
}

void artPage(ColorScheme scheme, const QString &out)
{
    Page page(scheme);
    auto *loading = new LoadingIndefiniteView;
    loading->setFixedSize(160, 160);
    page.grid->addWidget(galleryCaption("LoadingIndefiniteView"), 0, 0);
    page.grid->addWidget(loading, 0, 1);
    // Plays once instead of looping, because save() below waits for it to stop; a looping logo
    // would run into the timeout.
    auto *logo = new VectorAnimationView("pelmox-logo", animation::LoopMode::playOnce());
    logo->setFixedSize(480, 60);
    page.grid->addWidget(galleryCaption("pelmox-logo"), 1, 0);
    page.grid->addWidget(logo, 1, 1);
    page.grid->addWidget(galleryCaption("pelmox-icon frames"), 2, 0);
    page.grid->addWidget(frameStrip("pelmox-icon", 6, 72), 2, 1);
    page.grid->addWidget(galleryCaption("pelmox-logo frames"), 3, 0);
    page.grid->addWidget(frameStrip("pelmox-logo", 3, 40), 3, 1);
    int row = 4;
    const QColor tint = textColor(scheme);
    for (const char *name : {"bed-white", "toilet-white", "ruler-white", "stairs-white", "garage-white", "Waypoint"}) {
        page.grid->addWidget(galleryCaption(name), row, 0);
        // The row is raised only in this second call, so the caption and its icons share a row.
        // Six names starting at 4 leave row 10 for the icon after the loop.
        page.grid->addWidget(icons(name, tint), row++, 1);
    }
    page.grid->addWidget(galleryCaption("PelmoxIcon"), row, 0);
    page.grid->addWidget(icons("PelmoxIcon", std::nullopt), row, 1);
    // Grabs the page once the logo has come to rest, which has to happen within the 5 seconds
    // save() allows. The frame strips show the stages in between.
    page.save(out, [logo] { return !logo->isPlaying(); });
}

// A job that does no work: it holds a fixed name, picture and progress for the row views to draw.
class GalleryJob : public TransferJob {
public:
    GalleryJob(QString name, double progress, std::optional<QImage> image)
        : name_(std::move(name)), image_(std::move(image))
    {
        // The progress is kept by the base class, so it goes through the setter and not the
        // initialiser list.
        setProgress(progress);
    }
    QString taskName() const override { return name_; }
    std::optional<QImage> image() const override { return image_; }
    std::optional<QImage> systemImage() const override { return std::nullopt; }

private:
    QString name_;
    std::optional<QImage> image_;
};

// The gradient covers the whole rect, so the image needs no clearing although QImage starts out
// uninitialised.
QImage preview()
{
    QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 160, 120);
    g.setColorAt(0, QColor(250, 214, 165));
    g.setColorAt(1, QColor(120, 90, 160));
    p.fillRect(image.rect(), g);
    return image;
}

void progressPage(ColorScheme scheme, const QString &out)
{
    Page page(scheme);
    // The rows are given references to these jobs. Being static, the jobs outlive the page and its
    // views, and the unique_ptrs keep their addresses stable when the vector grows.
    static std::vector<std::unique_ptr<GalleryJob>> jobs;
    jobs.push_back(std::make_unique<GalleryJob>("Loft, north view", 0.125, preview()));
    // Failure is expressed as a special progress value, not as a separate flag.
    jobs.push_back(std::make_unique<GalleryJob>("Kitchen walkthrough", TransferJob::failedProgress, std::nullopt));
    jobs.push_back(std::make_unique<GalleryJob>("Packaging Loft", 0.625, std::nullopt));
    const auto add = [&](const QString &title, QWidget *view, int row) {
        view->setFixedWidth(420);
        page.grid->addWidget(galleryCaption(title), row, 0);
        page.grid->addWidget(view, row, 1);
    };
    // Jobs of earlier calls stay in the vector, so this call's three are the last ones: first is 0
    // on the first call and 3 on the second.
    const std::size_t first = jobs.size() - 3;
    add("upload", new JobRowView(*jobs[first], JobRowSettings::upload()), 0);
    add("upload, failed", new JobRowView(*jobs[first + 1], JobRowSettings::upload()), 1);
    add("compression", new CompressorItemView(*jobs[first + 2]), 2);
    auto *bar = new IndicatorBar(app_palette::blueAccent().resolved(scheme));
    bar->setProgress(0.425);
    add("IndicatorBar", bar, 3);
    page.save(out);
}

void factsPage(ColorScheme scheme, const QString &out)
{
    Page page(scheme);
    Showcase::Micro full;
    full.beds = 3;
    full.baths = 2.5;
    full.sqft = 2450;
    full.floors = 2;
    full.garages = 1;
    // Leaves beds, baths and area unset, to show the row with only some of the facts.
    Showcase::Micro partial;
    partial.floors = 2.5;
    partial.garages = 4;
    const auto add = [&](const QString &title, QWidget *view, int row) {
        view->setFixedWidth(360);
        page.grid->addWidget(galleryCaption(title), row, 0, Qt::AlignTop);
        page.grid->addWidget(view, row, 1);
    };
    add("vertical", new ShowcaseFactsView(full, ShowcaseFactsView::Arrangement::vertical), 0);
    add("horizontal", new ShowcaseFactsView(full, ShowcaseFactsView::Arrangement::horizontal), 1);
    add("horizontal, floors and garages", new ShowcaseFactsView(partial, ShowcaseFactsView::Arrangement::horizontal),
        2);
    auto *gauge = new IteratorView(2.5, 5, "bed-white");
    // Gives each of the five symbols a square of 24, so the gauge is 120 by 24.
    gauge->setFixedSize(5 * 24, 24);
    page.grid->addWidget(galleryCaption("IteratorView 2.5 of 5"), 3, 0);
    page.grid->addWidget(gauge, 3, 1);
    Business::Micro business;
    business.displayName = "Harbor Lofts";
    business.legalName = "Harbor Lofts LLC";
    page.grid->addWidget(galleryCaption("BusinessCellView, no logo"), 4, 0);
    page.grid->addWidget(new BusinessCellView(business), 4, 1);
    page.save(out);
}

// A host with coloured stripes under a sheet in mode, so the sheet's blur shows.
QWidget *sheetHost(BottomSheetMode mode)
{
    auto *host = new QWidget;
    host->setFixedSize(320, 480);
    auto *stripes = new QVBoxLayout(host);
    stripes->setContentsMargins(0, 0, 0, 0);
    stripes->setSpacing(0);
    // With no margins or spacing, the six stripes share the 480 pixels evenly, 80 each.
    for (const char *colour : {"#e4572e", "#f3a712", "#29335c", "#669bbc", "#a8c686", "#db2b39"}) {
        auto *stripe = new QLabel(QString::fromLatin1(colour));
        // A plain label does not paint its Window colour by itself; without this the stripe
        // colours would not show.
        stripe->setAutoFillBackground(true);
        stripe->setAlignment(Qt::AlignCenter);
        QPalette pal = stripe->palette();
        pal.setColor(QPalette::Window, QColor(QString::fromLatin1(colour)));
        pal.setColor(QPalette::WindowText, Qt::white);
        stripe->setPalette(pal);
        stripes->addWidget(stripe);
    }
    auto *content = new QLabel(QStringLiteral("Drawer content"));
    content->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Comes after the stripes, because Qt stacks later children above earlier ones and the sheet
    // has to cover them.
    new Pelmox::BottomSheetView(mode, 360, 140, content, *host);
    return host;
}

void sheetPage(ColorScheme scheme, const QString &out)
{
    Page page(scheme);
    int column = 0;
    const std::pair<const char *, BottomSheetMode> modes[] = {{"short", BottomSheetMode::short_},
                                                              {"tall", BottomSheetMode::tall}};
    // Each mode gets a column, with its title in row 0 and the host in row 1; row 2 is left for
    // the two effect samples below.
    for (const auto &[title, mode] : modes) {
        page.grid->addWidget(galleryCaption(QString::fromLatin1(title)), 0, column);
        page.grid->addWidget(sheetHost(mode), 1, column++);
    }

    const Neumorphic colors{scheme};
    auto *card = new QLabel(QStringLiteral("softDropShadow"));
    card->setAlignment(Qt::AlignCenter);
    card->setFixedSize(200, 80);
    card->setAutoFillBackground(true);
    QPalette pal = card->palette();
    pal.setColor(QPalette::Window, colors.mainColor());
    pal.setColor(QPalette::WindowText, colors.secondaryColor());
    card->setPalette(pal);
    soft::applyDropShadow(*card);
    page.grid->addWidget(card, 2, 0, Qt::AlignCenter);

    auto *title = new QLabel(QStringLiteral("Gradient"));
    title->setFont(
        typography::kernedFont(TextStyle::largeTitle, FontDesign::rounded, FontWeight::heavy, KerningLevel::regular));
    soft::applyGradientForeground(*title, {QColor(0x5b, 0x8c, 0xff), QColor(0xdb, 0x2b, 0x39)});
    page.grid->addWidget(title, 2, 1, Qt::AlignCenter);
    page.save(out);
}

} // namespace

int main(int argc, char **argv)
{
    GalleryApp app(argc, argv);
    const QDir &dir = app.folder();
    for (ColorScheme scheme : galleryColorSchemes) {
        // Set before any page is built. The pages above also get the scheme as an argument, but
        // sharingPages gets only the file suffix and so depends on this call.
        useColorScheme(scheme);
        const QString suffix = schemeSuffix(scheme);
        softPage(scheme, dir.filePath(QStringLiteral("soft") + suffix));
        artPage(scheme, dir.filePath(QStringLiteral("art") + suffix));
        progressPage(scheme, dir.filePath(QStringLiteral("progress") + suffix));
        factsPage(scheme, dir.filePath(QStringLiteral("facts") + suffix));
        sheetPage(scheme, dir.filePath(QStringLiteral("sheet") + suffix));
        sharingPages(dir, suffix);
    }
    return 0;
}
