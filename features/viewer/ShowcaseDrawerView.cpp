/*
 * Shows one showcase in a drawer by building a body widget from the record in the loader and
 * replacing that body as a whole when its basis changes. A change of mode, of colour scheme or of
 * the record's micro part leads to build(), which drops the old widgets through clear() and takes
 * new ones from buildInformation() or buildPdfPage(). A change outside the micro part only updates
 * the bookmark icon. The bookmark answer is written back into the loader, the state this page
 * shares with others who hold it. The share sheet lies outside the body, so it survives a rebuild.
 */
#include "features/viewer/ShowcaseDrawerView.h"

#include "features/discovery/SinglePinView.h"
#include "features/viewer/ShareShowcaseView.h"
#include "features/viewer/ShowcasePdfView.h"

#include "session/CoordinateString.h"
#include "session/Engine.h"
#include "session/Network.h"
#include "widgets/overlay/SheetDialog.h"
#include "widgets/BusinessCellView.h"
#include "widgets/ShareImageView.h"
#include "widgets/ShowcaseFactsView.h"

#include "platform/http/WebUrl.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/TeraButtonStyle.h"
#include "ui-kit/Typography.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Resolves the colour once, for the scheme in force at the call. Whatever is made with it keeps
// that colour until build() makes it again.
QColor schemeColor(const DynamicColor &color)
{
    return color.resolved(ColorSchemeProvider::shared().scheme());
}

QColor accentColor()
{
    return QApplication::palette().color(QPalette::Highlight);
}

// A function rather than a constant, because the colours depend on the scheme and the application
// palette at the time each button is made.
VaroButtonStyle plainIconLook()
{
    return VaroButtonStyle({.accent = schemeColor(app_palette::hierarchyLow()),
                            .pressedAccent = accentColor(),
                            .backgroundColor = QColor(Qt::transparent),
                            .borderRadius = rawValue(Fibonacci::xxSmall),
                            .cornerRadius = 0.0,
                            .shadowEnabled = true,
                            .shadowRadius = rawValue(Fibonacci::xSmall),
                            .shadowOffset = QPointF(0, rawValue(Fibonacci::xxSmall))});
}

VaroButtonStyle circularIconLook()
{
    return VaroButtonStyle({.accent = schemeColor(app_palette::hierarchyLow()),
                            .pressedAccent = accentColor(),
                            .backgroundColor = schemeColor(app_palette::bgOn()),
                            .pressedBackground = schemeColor(app_palette::bgOff()),
                            .borderRadius = rawValue(Fibonacci::xxSmall),
                            .cornerRadius = rawValue(Fibonacci::large),
                            .circle = true,
                            .shadowEnabled = true,
                            .shadowRadius = rawValue(Fibonacci::xSmall),
                            .shadowOffset = QPointF(0, rawValue(Fibonacci::xxSmall))});
}

KitButton *headerIconButton(const QString &symbol, const QString &name, QWidget *parent)
{
    auto *button = new KitButton(plainIconLook(), parent);
    button->setSymbol(symbol, ShowcaseDrawerView::headerIconSide);
    button->setAccessibleName(name);
    return button;
}

KitButton *circularIconButton(const QString &symbol, const QString &name, QWidget *parent)
{
    auto *button = new KitButton(circularIconLook(), parent);
    button->setSymbol(symbol, ShowcaseDrawerView::circularIconSide);
    const double padding = rawValue(Fibonacci::small);
    // Equal padding on all four sides keeps the symbol in the middle of the circle.
    button->setLabelPadding(QMarginsF(padding, padding, padding, padding));
    button->setAccessibleName(name);
    return button;
}

// The label has no parent yet. The caller must add it to a layout, which gives it to the page's
// widget and so settles who deletes it.
QLabel *recordText(const QString &text, const QFont &font, const DynamicColor &color)
{
    auto *label = new QLabel(text);
    // Record text is shown letter for letter. With Qt's default automatic format, a title holding
    // tags would be drawn as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    // WindowText is the role in which a label draws its text.
    palette.setColor(QPalette::WindowText, schemeColor(color));
    label->setPalette(palette);
    return label;
}

QFont kerned(TextStyle style, FontWeight weight)
{
    return typography::kernedFont(style, FontDesign::standard, weight, KerningLevel::narrow);
}

void clipContinuous(QWidget &widget)
{
    ClipEffect::apply(widget, globalCornerRadius);
}

} // namespace

// The loader may be null: nothing is then followed, and the information view stays an empty scroll
// area.
ShowcaseDrawerView::ShowcaseDrawerView(Engine &engine, Network &network, engine::Loader<Showcase::Global> showcase,
                                       QWidget *parent)
    : QWidget(parent), engine_(engine), network_(network), showcase_(std::move(showcase))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (showcase_)
        connect(showcase_.get(), &NetworkLoaderBase::changed, this, &ShowcaseDrawerView::followRecord);
    // Colours are baked into the button styles and label palettes, so a repaint is not enough
    // after a scheme change; the widgets have to be made again.
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, &ShowcaseDrawerView::build);
    build();
}

std::optional<QUrl> ShowcaseDrawerView::webURL(const std::optional<std::string> &text)
{
    if (!text)
        return std::nullopt;
    // Strict parsing turns a malformed address into an invalid URL with no scheme instead of
    // repairing it into something the record did not say.
    const QUrl url(QString::fromStdString(*text), QUrl::StrictMode);
    return http::isWebURL(url) ? std::optional(url) : std::nullopt;
}

void ShowcaseDrawerView::setMode(Mode mode)
{
    // Asking for the current mode must not rebuild, as that would throw away the scroll position
    // and the images already made.
    if (mode == mode_)
        return;
    mode_ = mode;
    build();
}

// The piece pointers are plain pointers into the body, so they must be nulled together with its
// deletion. The next build sets only those its view has; the others stay null, which is what the
// accessors promise.
void ShowcaseDrawerView::clear()
{
    // Null on the first build, when the delete does nothing.
    delete body_;
    bookmark_ = share_ = website_ = business_ = nullptr;
    pdfCard_ = pdfPage_ = nullptr;
    map_ = nullptr;
    images_.clear();
}

void ShowcaseDrawerView::build()
{
    clear();
    const std::optional<Showcase::Global> showcase = showcase_ ? showcase_->value() : std::nullopt;
    // Remembers which content the widgets are made from, for the comparison in followRecord(). It
    // is taken in both modes, so a PDF page is also rebuilt when the record changes.
    shownMicro_ = showcase ? std::optional(showcase->micro) : std::nullopt;
    if (mode_ == Mode::pdf) {
        body_ = buildPdfPage(showcase);
    } else {
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        // Without a record the scroll area stays empty; followRecord() builds again when one
        // arrives, since an empty shownMicro_ differs from any micro.
        if (showcase) {
            QWidget *information = buildInformation(*showcase);
            scroll->setWidget(information);
            information->setAutoFillBackground(false); // set by setWidget
        }
        body_ = scroll;
    }
    // Deleting the old body has already taken it out of the layout, so the new one is its single
    // item.
    layout()->addWidget(body_);
}

// Tells a new content from a mere change of the saved flag. If isSaved goes from false to true
// while micro stays equal, no rebuild happens: the symbol changes from "bookmark" to
// "bookmark.fill" and the reader keeps the place in the page.
void ShowcaseDrawerView::followRecord()
{
    const std::optional<Showcase::Global> &showcase = showcase_->value();
    const std::optional<Showcase::Micro> micro = showcase ? std::optional(showcase->micro) : std::nullopt;
    if (micro != shownMicro_) {
        build();
        return;
    }
    // The button is missing in the PDF view and while there is no record.
    if (bookmark_)
        bookmark_->setSymbol(bookmarkSymbol(), headerIconSide);
}

QString ShowcaseDrawerView::bookmarkSymbol() const
{
    // A flag the record does not carry counts as not saved, as do a null loader and a loader
    // without a value.
    const bool saved = showcase_ && showcase_->value() && showcase_->value()->isSaved.value_or(false);
    return saved ? QStringLiteral("bookmark.fill") : QStringLiteral("bookmark");
}

// Fills one column from top to bottom. The pieces stored in members belong to the returned page
// and are valid until clear(). The record is passed by reference and lasts only as long as
// build(), so handlers that run later capture copies.
QWidget *ShowcaseDrawerView::buildInformation(const Showcase::Global &showcase)
{
    const Showcase::Micro &micro = showcase.micro;
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(defaultPadding, 0, defaultPadding, int(imagesBottomPadding));
    column->setSpacing(defaultSpacing);

    // Title row.
    bookmark_ = headerIconButton(bookmarkSymbol(), tr("Save"), page);
    connect(bookmark_, &KitButton::clicked, this, &ShowcaseDrawerView::toggleBookmark);
    share_ = headerIconButton(QStringLiteral("square.and.arrow.up"), tr("Share"), page);
    connect(share_, &KitButton::clicked, this, &ShowcaseDrawerView::toggleShareSheet);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(defaultSpacing);
    // The stretch of 1 gives the title all the width the two buttons leave. Top alignment keeps
    // the buttons level with the first line when a long title wraps.
    titleRow->addWidget(recordText(QString::fromStdString(micro.title), kerned(TextStyle::title, FontWeight::regular),
                                   app_palette::hierarchyHigh()),
                        1, Qt::AlignTop);
    titleRow->addWidget(bookmark_, 0, Qt::AlignTop);
    titleRow->addWidget(share_, 0, Qt::AlignTop);

    // Business and facts row.
    auto *left = new QVBoxLayout;
    left->setSpacing(defaultSpacing);
    if (const auto website = webURL(micro.websiteURL)) {
        website_ = new KitButton(plainIconLook(), page);
        website_->setText(website->toString());
        // The tooltip is also the store of the full address: eventFilter() cuts the visible text
        // from it on each resize, and the text itself may already be shortened.
        website_->setToolTip(website->toString());
        website_->setFont(kerned(TextStyle::body, FontWeight::light));
        // A long address is elided at the column's edge rather than widening the page.
        website_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        website_->installEventFilter(this);
        // Captures the URL by value, because the optional ends with this block and the click comes
        // later.
        connect(website_, &KitButton::clicked, this, [this, url = *website] { engine_.showWebPage(url); });
        left->addWidget(website_);
    }
    business_ = new KitButton(TeraButtonCellStyle(globalSmallCornerRadius), page);
    auto *cell = new BusinessCellView(micro.business, {int(businessPictureSide), true}, business_);
    // Mouse input passes through the cell to the button beneath it, so the whole card works as one
    // button.
    cell->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *cellLayout = new QHBoxLayout(business_);
    cellLayout->setContentsMargins(0, 0, 0, 0);
    cellLayout->addWidget(cell);
    business_->setAccessibleName(QString::fromStdString(micro.business.displayName));
    // The business page needs an id: without one the card is shown but does nothing.
    business_->setEnabled(micro.business.id.has_value());
    // The id is copied, and tested again before use, so the handler does not depend on the
    // button's enabled state.
    connect(business_, &KitButton::clicked, this, [this, id = micro.business.id] {
        if (id)
            network_.fetchBusiness(*id);
    });
    left->addWidget(business_, 0, Qt::AlignLeft);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->setSpacing(defaultSpacing);
    right->addWidget(
        recordText(tr("Building Information"), kerned(TextStyle::body, FontWeight::thin), app_palette::hierarchyLow()));
    right->addWidget(new ShowcaseFactsView(micro, ShowcaseFactsView::Arrangement::vertical, page));
    right->addStretch();
    auto *businessRow = new QHBoxLayout;
    businessRow->setSpacing(defaultSpacing);
    // Equal stretch factors split the row into halves whatever the two columns hold.
    businessRow->addLayout(left, 1);
    businessRow->addLayout(right, 1);

    auto *header = new QVBoxLayout;
    header->setSpacing(0);
    header->setContentsMargins(0, 0, 0, defaultPadding);
    header->addLayout(titleRow);
    header->addLayout(businessRow);
    column->addLayout(header);

    // No card is made when the record has no usable address; pdfCard_ then stays null.
    if (const auto pdf = webURL(micro.pdfURL)) {
        auto *card = new KitButton(TeraButtonCellStyle(globalCornerRadius), page);
        card->setAccessibleName(tr("PDF"));
        card->setMinimumHeight(int(pdfCardMinimumHeight));
        card->setMaximumHeight(int(pdfCardMaximumHeight));
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Made before the open button on purpose: among children of one parent the later one lies
        // on top, and the button has to stay above the document.
        pdfCard_ = new ShowcasePdfView(*pdf, false, card);
        pdfCard_->setAttribute(Qt::WA_TransparentForMouseEvents);
        pdfCard_->roundCorners(globalCornerRadius);
        auto *open = circularIconButton(QStringLiteral("square.dashed"), tr("Open PDF"), card);
        auto *layers = new QGridLayout(card);
        layers->setContentsMargins(0, 0, 0, 0);
        // The document and the layout with the button share grid cell 0, 0, which lays them over
        // each other instead of side by side.
        layers->addWidget(pdfCard_, 0, 0);
        auto *corner = new QVBoxLayout;
        corner->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
        corner->addWidget(open, 0, Qt::AlignRight);
        corner->addStretch();
        layers->addLayout(corner, 0, 0);
        connect(card, &KitButton::clicked, this, [this] { setMode(Mode::pdf); });
        // The button takes its own clicks, so they do not reach the card and it needs the same
        // handler.
        connect(open, &KitButton::clicked, this, [this] { setMode(Mode::pdf); });
        column->addWidget(card);
    }

    // A missing description gives an empty label, not a missing one.
    column->addWidget(recordText(QString::fromStdString(micro.description.value_or(std::string())),
                                 kerned(TextStyle::body, FontWeight::regular), app_palette::hierarchyLow()));

    if (const std::optional<geo::Coordinate> place = positionOf(micro.coordinates)) {
        map_ = new SinglePinView(*place, page);
        // The map is a picture here: the mouse passes through it to the page, so it cannot catch a
        // scroll gesture.
        map_->setAttribute(Qt::WA_TransparentForMouseEvents);
        map_->setMinimumHeight(int(mapMinimumHeight));
        map_->setMaximumHeight(int(mapMaximumHeight));
        clipContinuous(*map_);
        column->addWidget(map_);
    }

    for (const std::string &address : micro.imageURLs) {
        auto *image = new ShareImageView(QUrl(QString::fromStdString(address), QUrl::StrictMode), engine_, page);
        // The list holds guarded pointers, so an image deleted on its own leaves a null entry and
        // not a dangling one.
        images_.emplace_back(image);
        column->addWidget(image);
    }
    // Spare height goes below the content instead of between its parts.
    column->addStretch();
    return page;
}

// Also works without a record or a usable address: the document view then shows its failure
// message, and the back button is still there to leave the page.
QWidget *ShowcaseDrawerView::buildPdfPage(const std::optional<Showcase::Global> &showcase)
{
    const std::optional<QUrl> url = showcase ? webURL(showcase->micro.pdfURL) : std::nullopt;
    auto *page = new QWidget;
    auto *layers = new QGridLayout(page);
    layers->setContentsMargins(0, 0, 0, 0);
    pdfPage_ = new ShowcasePdfView(url, true, page);
    pdfPage_->roundCorners(globalCornerRadius);
    layers->addWidget(pdfPage_, 0, 0);

    auto *back = circularIconButton(QStringLiteral("chevron.left"), tr("Back"), page);
    // The shortcut belongs to this button, so it exists only while the PDF view does.
    back->setShortcut(QKeySequence::Back);
    connect(back, &KitButton::clicked, this, [this] { setMode(Mode::meta); });
    auto *controls = new QHBoxLayout;
    controls->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
    controls->addWidget(back);
    controls->addStretch();
    // Opening at full size needs an address, so the button is left out when there is none.
    if (url) {
        auto *expand = circularIconButton(QStringLiteral("arrow.up.left.and.arrow.down.right"), tr("Open Full Size"),
                                          page);
        connect(expand, &KitButton::clicked, this, [this, url = *url] {
            engine_.setOverlayView(std::make_shared<OverlayViewMode>(OverlayViewMode::Kind::pdf, url));
        });
        controls->addWidget(expand);
    }
    // The controls share the document's cell and are aligned to its top, so they float over its
    // upper edge and leave the rest free for the document's own input.
    layers->addLayout(controls, 0, 0, Qt::AlignTop);
    return page;
}

// Fits the website address to the button's new width. At a width of 200 with a padding of 8 on
// each side, 184 are left for the text. The button's horizontal size policy ignores its text, so
// the shorter text does not change the width and start another round.
bool ShowcaseDrawerView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == website_ && event->type() == QEvent::Resize) {
        const QMarginsF padding = website_->labelPadding();
        const int room = int(website_->width() - padding.left() - padding.right());
        website_->setText(QFontMetrics(website_->font()).elidedText(website_->toolTip(), Qt::ElideRight, room));
    }
    // The event is passed on, so the button still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// The icon is not switched at the click. The new state comes with the network's answer, and the
// loader is updated from that.
void ShowcaseDrawerView::toggleBookmark()
{
    if (!showcase_ || !showcase_->value())
        return;
    const Showcase::Micro micro = showcase_->value()->micro;
    // Captures a guarded pointer and the id, since the page may be gone or show another record by
    // the time the answer comes.
    network_.toggleSavedShowcase(micro, [self = QPointer(this), id = micro.id](bool saved) {
        if (!self)
            return;
        // Runs the write on the page's own thread, from its event loop. Qt drops the queued call
        // if the page is destroyed before it runs.
        QMetaObject::invokeMethod(
            self.data(),
            [self, id, saved] {
                // Written only while this page still shows that showcase.
                const auto &loader = self->showcase_;
                if (!loader->value() || loader->value()->micro.id != id)
                    return;
                // The record is copied and only isSaved changes. Its micro stays equal, so
                // followRecord() swaps the icon without rebuilding the page.
                Showcase::Global updated = *loader->value();
                updated.isSaved = saved;
                loader->setValue(std::move(updated));
            },
            Qt::QueuedConnection);
    });
}

// The sheet is a child of the window and would outlive the page. If it has already been deleted,
// the guarded pointer is null and nothing happens.
ShowcaseDrawerView::~ShowcaseDrawerView()
{
    delete shareSheet_;
}

// Opens the sheet, or closes the one that is open. A sheet is made afresh each time, from the
// record as it is at that moment.
void ShowcaseDrawerView::toggleShareSheet()
{
    if (shareSheet_) {
        shareSheet_->closeSheet();
        return;
    }
    if (!showcase_ || !showcase_->value())
        return;
    auto *view = new ShareShowcaseView(*showcase_->value(), network_.baseURL(), engine_);
    // Over the whole window, as every sheet.
    shareSheet_ = new SheetDialog(view, true, window());
    connect(view, &ShareShowcaseView::closeRequested, shareSheet_, &SheetDialog::closeSheet);
    // Forgets the sheet as soon as it finishes, even if the object lives a little longer, so that
    // the next call opens a new one instead of closing the old one again.
    connect(shareSheet_, &SheetDialog::finished, this, [this] { shareSheet_ = nullptr; });
    shareSheet_->show();
}

#include "moc_ShowcaseDrawerView.cpp"
