// Renders every kit style, effect and control in the light and the dark scheme to PNG files in the folder
// given as the first argument, for a person to look at.
#include "service/account/OrvInterfacePreview.h"
#include "widgets/overlay/DividerView.h"
#include "widgets/overlay/EdgeColorView.h"
#include "widgets/overlay/EdgeMaskView.h"
#include "widgets/overlay/FullScreenLoadingIndicatorIndefiniteView.h"
#include "tests/gallery/ControlsGallery.h"
#include "tests/gallery/GalleryApp.h"
#include "tests/gallery/GalleryPage.h"
#include "tests/gallery/GallerySchemes.h"
#include "ui-kit/BlurView.h"
#include "ui-kit/ImageEffects.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/Palette.h"
#include "ui-kit/Shapes.h"
#include "ui-kit/Shimmer.h"
#include "ui-kit/StyleEffect.h"
#include "ui-kit/Symbols.h"
#include "ui-kit/TeraButtonStyle.h"
#include "ui-kit/VaroButtonStyle.h"
#include "ui-kit/VaroTextFieldStyle.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <functional>

namespace {

// A page of the gallery: a window-coloured widget with a grid.
struct Page {
    // The grid is installed as the layout of widget, so whatever a page adds to it becomes a child
    // of widget and is deleted with the Page. That is why the page functions create labels and
    // buttons with new and never delete them.
    explicit Page(ColorScheme scheme) : scheme(scheme)
    {
        colourPage(widget, scheme);
        grid = new QGridLayout(&widget);
        grid->setSpacing(24);
        grid->setContentsMargins(32, 32, 32, 32);
    }

    QLabel *caption(const QString &text) { return galleryCaption(text); }

    // Sizes the widget to what its grid asks for, shows it and lets the event loop run for 50 ms,
    // so that layout and first paint are done before the grab. Calling it on a page that is
    // already visible is fine: effectsPage does so after waiting for its animation.
    void save(const QString &path)
    {
        widget.adjustSize();
        widget.show();
        QTest::qWait(50);
        widget.grab().save(path);
    }

    ColorScheme scheme;
    QWidget widget;
    QGridLayout *grid;
    // Not owning: the buttons belong to widget through the grid. buttonsPage collects here the
    // ones that get a mouse press once the page is on screen.
    std::vector<KitButton *> pressedButtons;
};

// Returns a button without a parent, which the caller has to put into a layout. An empty symbol,
// the default, leaves the button with text alone, as for "Cancel".
KitButton *button(const KitButtonStyle &style, const QString &text, const QString &symbol = {})
{
    auto *b = new KitButton(style);
    b->setText(text);
    b->setFont(typography::weightedSystemFont(TextStyle::body, FontDesign::standard, FontWeight::semibold));
    if (!symbol.isEmpty())
        b->setSymbol(symbol, 18, FontWeight::semibold);
    // Only a default: a caller can set another padding on the returned button, as the circle entry
    // does.
    b->setLabelPadding(QMarginsF(15, 9, 15, 9));
    return b;
}

// Fills eleven rows, one per text style, with one column per font design, then adds three rows for
// the kerning levels below them. The row counter runs on from the first loop into the second, so
// the kerning samples land in rows 11 to 13.
void typographyPage(ColorScheme scheme, const QString &out)
{
    Page page(scheme);
    const std::pair<TextStyle, const char *> styles[] = {{TextStyle::largeTitle, "Large title"},
                                                         {TextStyle::title, "Title"},
                                                         {TextStyle::title2, "Title 2"},
                                                         {TextStyle::title3, "Title 3"},
                                                         {TextStyle::headline, "Headline"},
                                                         {TextStyle::subheadline, "Subheadline"},
                                                         {TextStyle::body, "Body"},
                                                         {TextStyle::callout, "Callout"},
                                                         {TextStyle::footnote, "Footnote"},
                                                         {TextStyle::caption, "Caption"},
                                                         {TextStyle::caption2, "Caption 2"}};
    int row = 0;
    for (const auto &[style, name] : styles) {
        // The column number is cast straight to FontDesign, so the columns follow the enum's
        // numeric values 0 to 3. Reordering the enum reorders the columns, and a fifth design
        // would need a higher limit here.
        for (int design = 0; design < 4; ++design) {
            auto *label = new QLabel(QString::fromUtf8(name) + QStringLiteral(" Showcase 3D"));
            label->setFont(
                typography::kernedFont(style, FontDesign(design), FontWeight::regular, KerningLevel::regular));
            page.grid->addWidget(label, row, design);
        }
        ++row;
    }
    const std::pair<KerningLevel, const char *> levels[] = {
        {KerningLevel::narrow, "narrow"}, {KerningLevel::regular, "regular"}, {KerningLevel::wide, "wide"}};
    for (const auto &[level, name] : levels) {
        auto *label = new QLabel(QStringLiteral("Kerning ") + QString::fromUtf8(name)
                                 + QStringLiteral(" — Interior Showcase"));
        label->setFont(typography::kernedFont(TextStyle::title2, FontDesign::standard, FontWeight::bold, level));
        // Spans all four design columns; in a single cell this long line would widen the first
        // column for every row above.
        page.grid->addWidget(label, row++, 0, 1, 4);
    }
    page.save(out);
}

// Paints into an image directly instead of building a Page, because the cells are plain arithmetic
// and need no widgets or event loop.
void symbolsPage(ColorScheme scheme, const QString &out)
{
    const QStringList names = symbols::names();
    const int columns = 6;
    const int cell = 120;
    // Adding columns - 1 before the division rounds the row count up, so a partly filled last row
    // still gets its height. With 13 names, (13 + 5) / 6 gives 3 rows and an image of 720 by 210
    // pixels.
    QImage image(columns * cell, int((names.size() + columns - 1) / columns) * 70, QImage::Format_ARGB32_Premultiplied);
    image.fill(pageColor(scheme));
    QPainter p(&image);
    p.setFont(typography::systemFont(TextStyle::caption2, FontDesign::standard));
    for (int i = 0; i < names.size(); ++i) {
        // The remainder picks the column and the quotient the row: name 8 goes to column 2 of row
        // 1, so its cell starts at x 240, y 70.
        const QRectF box((i % columns) * cell, (i / columns) * 70, cell, 70);
        // The symbol sits in a 28 pixel square, centred across the cell and 8 pixels below its
        // top. Neighbouring symbols alternate between regular and bold, so both weights appear on
        // one sheet, though each symbol is drawn in just one of them.
        symbols::paint(p, QRectF(box.center().x() - 14, box.top() + 8, 28, 28), names[i], 28,
                       i % 2 ? FontWeight::bold : FontWeight::regular, textColor(scheme));
        p.setPen(textColor(scheme));
        // The text starts 42 pixels down, 6 below the symbol's lower edge at 36. Symbol names
        // contain dots but no spaces, so wrapping has to be allowed anywhere for a long one to fit
        // the 116 pixels between the side margins.
        p.drawText(box.adjusted(2, 42, -2, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, names[i]);
    }
    image.save(out);
}

// Shows each button style twice, at rest and held down. The second button gets a real mouse press
// after the page is on screen and no release, so it is still down when the page is grabbed.
void buttonsPage(ColorScheme scheme, const QString &out)
{
    Page page(scheme);
    const QColor red = palette::dreamRed(), green = palette::dreamGreen(), blue = palette::dreamBlue();
    // Holds a factory instead of a button because each row needs two separate instances: a widget
    // can sit in only one grid cell.
    struct Entry {
        QString title;
        std::function<KitButton *()> make;
    };
    // The lambdas capture the local colours by reference, which holds because they are called only
    // within this function. Do not keep an entry beyond it.
    const std::vector<Entry> entries = {
        {"Varo filled, corner 9",
         [&] {
             return button(VaroButtonStyle({.accent = Qt::white,
                                            .backgroundColor = blue,
                                            .pressedBackground = blue.darker(130),
                                            .cornerRadius = 9}),
                           "Publish", "arrow.up.circle.fill");
         }},
        {"Varo outline, corner 15",
         [&] {
             return button(VaroButtonStyle({.accent = red,
                                            .pressedAccent = red.darker(140),
                                            .pressedBackground = red.lighter(185),
                                            .borderColor = red,
                                            .borderRadius = 2,
                                            .cornerRadius = 15}),
                           "Report", "exclamationmark.triangle.fill");
         }},
        {"Varo shadow",
         [&] {
             return button(VaroButtonStyle({.accent = Qt::white,
                                            .backgroundColor = green,
                                            .pressedBackground = green.darker(120),
                                            .cornerRadius = 12,
                                            .shadowEnabled = true,
                                            .shadowRadius = 9,
                                            .shadowOffset = QPointF(0, 3)}),
                           "Save", "bookmark.fill");
         }},
        {"Varo circle",
         [&] {
             auto *b = button(VaroButtonStyle({.accent = Qt::white,
                                               .backgroundColor = red,
                                               .pressedBackground = red.darker(130),
                                               .circle = true}),
                              {}, "xmark");
             // Replaces the 15 by 9 padding from button(). With no text beside the symbol, equal
             // margins keep the label from being stretched sideways inside the circle.
             b->setLabelPadding(QMarginsF(12, 12, 12, 12));
             return b;
         }},
        {"Tera glow colour",
         [&] {
             return button(TeraButtonStyle({.accent = Qt::white,
                                            .backgroundColor = blue,
                                            .pressedBackground = blue.darker(120),
                                            .cornerRadius = 12,
                                            .shaglow = ShaGlow::preset(ShaGlow::Size::large, blue, 12)}),
                           "Open showcase", "cube.fill");
         }},
        {"Tera glow dynamic",
         [&] {
             return button(
                 TeraButtonStyle({.accent = Qt::white,
                                  .backgroundColor = palette::dreamPink(),
                                  .pressedBackground = palette::dreamPink().darker(120),
                                  .cornerRadius = 12,
                                  .shaglow = ShaGlow::preset(ShaGlow::Size::medium, ShaGlow::Dynamic{}, std::nullopt)}),
                 "Share", "square.and.arrow.up");
         }},
        {"Tera no background",
         [&] {
             return button(TeraButtonStyle({.accent = blue,
                                            .pressedAccent = blue.darker(150),
                                            .shaglow = ShaGlow::preset(ShaGlow::Size::large, blue, 9)}),
                           "Cancel");
         }},
        {"Tera cell",
         [&] {
             auto *b = button(TeraButtonCellStyle(15), "A cell row", "house.fill");
             // The row's text is short, so a minimum width makes it look like a list row.
             b->setMinimumWidth(220);
             return b;
         }},
    };
    int row = 0;
    for (const auto &entry : entries) {
        page.grid->addWidget(page.caption(entry.title), row, 0);
        KitButton *normal = entry.make();
        KitButton *pressed = entry.make();
        page.grid->addWidget(normal, row, 1);
        page.grid->addWidget(pressed, row, 2);
        page.pressedButtons.push_back(pressed);
        ++row;
    }
    // After the loop row is one past the last entry, so these two captions stand under the button
    // columns.
    page.grid->addWidget(page.caption(QStringLiteral("released")), row, 1);
    page.grid->addWidget(page.caption(QStringLiteral("pressed")), row, 2);
    // Repeats the steps of Page::save by hand, because the presses must come between showing the
    // page and grabbing it. The buttons need their final geometry first, as the press position is
    // taken from bodyRect().
    page.widget.adjustSize();
    page.widget.show();
    QTest::qWait(50);
    // Sent straight to each button: through the window, the first press would grab the mouse.
    for (KitButton *b : page.pressedButtons) {
        // The centre of the body is a point in the button's own coordinates; the event needs the
        // same point in screen coordinates as well. sendEvent delivers at once and does not take
        // ownership, so an event on the stack is enough.
        const QPointF at = b->bodyRect().center();
        QMouseEvent press(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(b, &press);
    }
    // Leaves time for a change of look on pressing to finish before the grab.
    QTest::qWait(400);
    page.widget.grab().save(out);
}

// A card widget: a rounded panel with a title.
class Card : public QWidget {
public:
    // The fixed size keeps the grid from stretching the card, so all cards on the page have the
    // same outline.
    Card(QColor fill, QString title) : fill_(fill), title_(std::move(title)) { setFixedSize(180, 110); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(kit::continuousRoundedRect(QRectF(rect()), 18), fill_);
        // Picks a title colour that stands out from the fill. The light card fill (245, 245, 247)
        // has a lightness of 246 and gets black text; the dark one (44, 44, 48) has 46 and gets
        // white.
        p.setPen(fill_.lightness() > 140 ? Qt::black : Qt::white);
        p.setFont(typography::kernedFont(TextStyle::headline, FontDesign::standard, FontWeight::semibold,
                                         KerningLevel::narrow));
        p.drawText(rect().adjusted(15, 15, -15, -15), Qt::AlignLeft | Qt::AlignBottom, title_);
    }

private:
    QColor fill_;
    QString title_;
};

// Wraps inner in a holder with empty space on every side, so that an effect reaching past the
// card's edges has room before the next cell. A 180 by 110 card with the default margin asks for
// 228 by 158. The holder owns inner and has no parent until it is added to a grid.
QWidget *padded(QWidget *inner, int margin = 24)
{
    auto *holder = new QWidget;
    auto *layout = new QGridLayout(holder);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(inner);
    return holder;
}

void effectsPage(ColorScheme scheme, const QString &out)
{
    Page page(scheme);
    // In the light scheme this equals the page colour, so only its shadows set the neumorphic card
    // off from the page. In the dark scheme it is a little lighter than the page's (28, 28, 30).
    const QColor cardFill = scheme == ColorScheme::light ? QColor(245, 245, 247) : QColor(44, 44, 48);
    const std::pair<ShaGlow::Size, const char *> sizes[] = {{ShaGlow::Size::small, "glow small"},
                                                            {ShaGlow::Size::medium, "glow medium"},
                                                            {ShaGlow::Size::large, "glow large"}};
    int column = 0;
    for (const auto &[size, name] : sizes) {
        auto *card = new Card(palette::dreamSkyBlue(), QString::fromUtf8(name));
        // 18 is also the radius Card rounds its panel with; change the two together.
        StyleEffect::applyShaGlow(*card, ShaGlow::preset(size, QColor(Qt::black), 18));
        page.grid->addWidget(padded(card), 0, column++);
    }
    auto *dynamicCard = new Card(palette::dreamOcean(), QStringLiteral("glow dynamic"));
    StyleEffect::applyShaGlow(*dynamicCard, ShaGlow{12, 0.9, {0, 6}, ShaGlow::Dynamic{}, std::nullopt});
    // column is 3 here, the first free cell after the three sizes.
    page.grid->addWidget(padded(dynamicCard), 0, column);

    auto *neumorphic = new Card(cardFill, QStringLiteral("neumorphic"));
    StyleEffect::applyNeumorphicShadow(*neumorphic, NeumorphicShadow{});
    // Wider than the default margin, to give this shadow more room.
    page.grid->addWidget(padded(neumorphic, 36), 1, 0);

    auto *shimmer = new Card(palette::dreamTaupe(), QStringLiteral("shimmer"));
    Shimmer::apply(*shimmer, true, 1.2, false);
    page.grid->addWidget(padded(shimmer), 1, 1);

    auto *field = new QLineEdit(QStringLiteral("Text field"));
    VaroTextFieldStyle{TextStyle::title3, FontWeight::bold, palette::dreamRed()}.apply(*field);
    page.grid->addWidget(field, 1, 2);

    OrvInterfacePreview engine;
    auto *divider = new DividerView(engine);
    page.grid->addWidget(divider, 1, 3);

    auto *corners = new QLabel;
    QImage shapes = effects::layer(QSizeF(180, 110), 1);
    {
        // The inner block ends the painter before the image is turned into a pixmap below.
        QPainter p(&shapes);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(kit::roundedCorners(QSizeF(80, 110), 0, 30, 30, 6), palette::dreamPurple());
        // Moves the origin right of the first shape, which is 80 wide: the next square covers x 95
        // to 175 of the 180 available.
        p.translate(95, 15);
        p.fillPath(kit::continuousRoundedRect(QRectF(0, 0, 80, 80), 24), palette::dreamGreen());
        // The same square and radius with circular corners, outlined in red over the continuous
        // ones, makes the difference between the two corner curves visible.
        p.strokePath(kit::circularRoundedRect(QRectF(0, 0, 80, 80), 24), QPen(Qt::red, 1));
    }
    corners->setPixmap(QPixmap::fromImage(shapes));
    page.grid->addWidget(corners, 2, 0);
    // The band moves once the card is on screen; shot as it crosses the card.
    page.widget.show();
    // Shimmer::apply leaves its effect on the card as the graphics effect, so the running phase
    // can be read back from there. The cast gives null for any other effect, and the wait below
    // would then dereference it.
    const auto *band = qobject_cast<Shimmer *>(shimmer->graphicsEffect());
    // qWaitFor keeps processing events, so the animation advances while it polls, for at most its
    // default of five seconds. Page::save waits another 50 ms, so the band is somewhat past 0.35
    // in the picture.
    require(QTest::qWaitFor([&] { return band->phase() >= 0.35; }), "the shimmer's band");
    page.save(out);
}

// A colourful scene with a blur panel over half of it.
void blurPage(ColorScheme scheme, const QString &out)
{
    // Uses a bare window with fixed positions instead of a Page, since the panel has to overlap
    // the picture and a grid would put them side by side.
    QWidget window;
    window.resize(640, 360);
    auto *scene = new QLabel(&window);
    QImage art(640, 360, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&art);
        QLinearGradient g(0, 0, 640, 360);
        g.setColorAt(0, palette::dreamOcean());
        g.setColorAt(1, palette::dreamPink());
        p.fillRect(art.rect(), g);
        p.setRenderHint(QPainter::Antialiasing);
        // Bars start every 75 pixels and step down through three heights. Bars 0 to 3 end at x 315
        // at the latest and stay sharp; bars 4 to 7 span x 330 to 615 and lie wholly behind the
        // panel, which begins at 320.
        for (int i = 0; i < 8; ++i)
            p.fillPath(kit::continuousRoundedRect(QRectF(30 + i * 75, 60 + (i % 3) * 70, 60, 120), 18),
                       i % 2 ? palette::dreamGreen() : palette::dreamCream());
        p.setPen(Qt::white);
        p.setFont(typography::kernedFont(TextStyle::largeTitle, FontDesign::standard, FontWeight::black,
                                         KerningLevel::narrow));
        p.drawText(QRect(0, 280, 640, 60), Qt::AlignCenter, QStringLiteral("Interior showcase"));
    }
    scene->setPixmap(QPixmap::fromImage(art));
    scene->setGeometry(window.rect());
    // Created after the picture's label, so it is stacked above it; siblings are drawn in order of
    // creation.
    auto *blur = new BlurView(&window);
    blur->setGeometry(320, 20, 300, 320);
    auto *title = new QLabel(QStringLiteral("Drawer"), blur);
    title->setFont(
        typography::kernedFont(TextStyle::title, FontDesign::standard, FontWeight::bold, KerningLevel::narrow));
    // This window does not go through colourPage, so the title needs its text colour set here.
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, textColor(scheme));
    title->setPalette(pal);
    title->move(20, 20);
    window.show();
    QTest::qWait(50);
    window.grab().save(out);
}

// Takes no scheme: the sheet has a fixed light background, and main calls this once for a single
// file.
void edgePage(const QString &out)
{
    OrvInterfacePreview engine;
    const QSizeF size(640, 400);
    // Two 640 by 400 pictures side by side with a 10 pixel border: the second starts at x 650,
    // where the first ends, and stops at 1290.
    QImage sheet(1300, 420, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(245, 245, 247));
    QPainter p(&sheet);
    // Masked edge glow over white content, then the loading indicator masked the same way.
    EdgeColorView colorView(palette::dreamGreen(), Qt::black);
    QImage glow = colorView.render(size, 1);
    // Changes glow in place. Both images are rendered with the same size and scale, so the mask
    // lines up with the glow pixel for pixel.
    effects::mask(glow, EdgeMaskView::render(size, 1));
    p.fillRect(QRectF(QPointF(10, 10), size), Qt::white);
    p.drawImage(QPointF(10, 10), glow);
    FullScreenLoadingIndicatorIndefiniteView loading(engine);
    QImage indicator = loading.render(size, 1);
    p.drawImage(QPointF(650, 10), indicator);
    sheet.save(out);
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before any page is built, since widgets and fonts need the application object.
    GalleryApp app(argc, argv);
    const QDir &dir = app.folder();
    for (ColorScheme scheme : galleryColorSchemes) {
        // Sets the application-wide scheme before the pages are built. They also receive it as an
        // argument for the colours they choose themselves, so both have to name the same scheme.
        useColorScheme(scheme);
        const QString suffix = schemeSuffix(scheme);
        typographyPage(scheme, dir.filePath(QStringLiteral("typography") + suffix));
        symbolsPage(scheme, dir.filePath(QStringLiteral("symbols") + suffix));
        buttonsPage(scheme, dir.filePath(QStringLiteral("buttons") + suffix));
        effectsPage(scheme, dir.filePath(QStringLiteral("effects") + suffix));
        blurPage(scheme, dir.filePath(QStringLiteral("blur") + suffix));
        renderControlsPages(scheme, dir);
    }
    // Outside the loop, as it needs one picture only; the application is still in the dark scheme,
    // the last one in the list.
    edgePage(dir.filePath(QStringLiteral("edge.png")));
    return 0;
}
