/*
 * Supplies the shared look of the account and business pages as small factory functions, plus a
 * few widgets that paint themselves. Factories such as symbol, linkStyle, lineField and
 * styleEditor resolve palette colours once, when called, so their results keep the scheme of that
 * moment; Card and the pill's background read the scheme at each paint. Widgets made without a
 * parent belong to the caller until a layout or scroll area adopts them. Pictures, art and pills
 * let mouse events through, so they can sit inside buttons.
 */
#include "features/business/BusinessLook.h"

#include "features/discovery/DiscoveryText.h"

#include "platform/image/RemoteImage.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/Shapes.h"
#include "ui-kit/SymbolView.h"
#include "ui-kit/TemplateArt.h"
#include "ui-kit/VaroTextFieldStyle.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace business_look {

namespace {

// The art of a placeholder circle, drawn at the widget's device pixel ratio.
class ArtView : public QWidget {
public:
    ArtView(QString name, int side, std::optional<QColor> tint) : name_(std::move(name)), tint_(tint)
    {
        setFixedSize(side, side);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Rendered for the present size and pixel ratio at each paint, so the art stays sharp when
        // the window moves to a screen with another scale.
        const QImage art = template_art::image(name_, size(), devicePixelRatioF(), tint_);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!art.isNull()) {
            painter.drawImage(QRectF(rect()), art);
            return;
        }
        // Without the art: a plain disc in the tint.
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint_.value_or(app_palette::hierarchyLow().resolved(ColorSchemeProvider::shared().scheme())));
        // The inset of one pixel keeps the smoothed edge inside the widget: a side of 60 gives a
        // disc 58 wide.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    QString name_;
    std::optional<QColor> tint_;
};

// A text in its own colour on the bgOff background inside a continuous rounded rectangle. It draws the text
// itself: the buttons it sits in hand their own label colour down to their children's palettes.
class PillText : public QWidget {
public:
    PillText(QString text, QFont font, QColor color) : text_(std::move(text)), color_(color)
    {
        setFont(font);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // With a fixed policy a layout gives the pill exactly its sizeHint, so the background hugs
        // the text instead of stretching along the row.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // Measured with the widget's font, the one paintEvent draws with. A text 100 pixels wide
        // asks for 100 plus a defaultPadding on either side.
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text_) + 2 * defaultPadding, metrics.height() + 2 * defaultPadding};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(app_palette::bgOff().resolved(ColorSchemeProvider::shared().scheme()));
        painter.drawPath(kit::continuousRoundedRect(QRectF(rect()), globalCornerRadius));
        painter.setPen(color_);
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
    QColor color_;
};

constexpr double promptOpacity = 0.68;

} // namespace

QFont kerned(TextStyle style, FontWeight weight)
{
    return typography::kernedFont(style, FontDesign::standard, weight, KerningLevel::narrow);
}

QFont kerned(double pixelSize, FontWeight weight)
{
    QFont base = typography::systemFont(TextStyle::body, FontDesign::standard);
    // The fraction is cut off, not rounded: 39.9 becomes 39. A size below 1 would become 0, which
    // Qt refuses. The size is set before kernedFont is called so that it receives the final size.
    base.setPixelSize(int(pixelSize));
    return typography::kernedFont(base, weight, KerningLevel::narrow);
}

QLabel *text(const QString &string, const QFont &font, const DynamicColor &color, QWidget *parent)
{
    return discovery_text::label(string, {font, color}, parent);
}

imaging::RemoteImage *circlePicture(const std::optional<std::string> &url, int side, QWidget *placeholder,
                                    QWidget *parent)
{
    auto *picture = new imaging::RemoteImage(parent);
    picture->setFixedSize(side, side);
    picture->setContentMode(imaging::RemoteImage::ContentMode::fill);
    // Half the side turns the square into a circle. Dividing by 2.0 keeps the half pixel of an odd
    // side: 39 gives 19.5, where integer division would give 19.
    picture->setCornerRadius(side / 2.0);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setPlaceholder(placeholder);
    // The placeholder is already in place when the address is set. An absent url becomes an empty
    // QUrl, and parsing here is tolerant, unlike in websiteURL.
    picture->setUrl(QUrl(QString::fromStdString(url.value_or(std::string()))));
    return picture;
}

// The colour is passed in resolved, so a symbol has to be made anew to take on another scheme.
QWidget *symbol(const QString &name, int side)
{
    auto *view = new SymbolView(name, side,
                                app_palette::hierarchyLow().resolved(ColorSchemeProvider::shared().scheme()));
    view->setFixedSize(side, side);
    return view;
}

QWidget *matrixCircle(int side, std::optional<QColor> tint)
{
    return new ArtView(QStringLiteral("MatrixCircle"), side, tint);
}

void addPicturePrompt(QHBoxLayout &row, int side)
{
    const QColor low = app_palette::hierarchyLow().resolved(ColorSchemeProvider::shared().scheme());
    // Only this copy gets the reduced alpha; low itself stays opaque as the palette gives it, for
    // the label beside the art.
    QColor tint = low;
    tint.setAlphaF(promptOpacity);
    row.addWidget(matrixCircle(side, tint));
    auto *label = new PillText(QObject::tr("Select profile picture"), kerned(TextStyle::headline, FontWeight::light),
                               low);
    row.addWidget(label);
    row.addSpacing(defaultPadding);
}

// Both accents are resolved for the current scheme, so build the style again after the scheme
// changes. The one xxSmall step serves as border radius and as the shadow's downward offset; an
// absent cornerRadius is passed on as it is.
VaroButtonStyle linkStyle(std::optional<double> cornerRadius)
{
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    const double xxSmall = rawValue(Fibonacci::xxSmall);
    return VaroButtonStyle({.accent = app_palette::hierarchyLow().resolved(scheme),
                            .pressedAccent = app_palette::hierarchyHigh().resolved(scheme),
                            .borderRadius = xxSmall,
                            .cornerRadius = cornerRadius,
                            .shadowEnabled = true,
                            .shadowRadius = rawValue(Fibonacci::xSmall),
                            .shadowOffset = QPointF(0, xxSmall)});
}

// Absent, empty and malformed texts all give nullopt. A result need not have a scheme:
// "shop/about" is a valid relative URL and passes, so whoever opens it must check the scheme.
std::optional<QUrl> websiteURL(const std::optional<std::string> &text)
{
    if (!text || text->empty())
        return std::nullopt;
    const QUrl url(QString::fromStdString(*text), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QLineEdit *lineField(const QString &placeholder, TextStyle style, FontWeight weight, const DynamicColor &color)
{
    auto *line = new QLineEdit;
    line->setPlaceholderText(placeholder);
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    VaroTextFieldStyle{style, weight, color.resolved(scheme)}.apply(*line);
    // Read back only after apply(), so that the change of the placeholder colour is laid over
    // whatever palette the style has set.
    QPalette palette = line->palette();
    palette.setColor(QPalette::PlaceholderText, app_palette::hierarchyLow().resolved(scheme));
    line->setPalette(palette);
    return line;
}

void styleEditor(QPlainTextEdit &editor, const DynamicColor &color, std::optional<QColor> background)
{
    editor.setFont(typography::weightedSystemFont(TextStyle::body, FontDesign::standard, FontWeight::regular));
    editor.setFrameShape(QFrame::NoFrame);
    QPalette palette = editor.palette();
    palette.setColor(QPalette::Base, background.value_or(QColor(Qt::transparent)));
    palette.setColor(QPalette::Text, color.resolved(ColorSchemeProvider::shared().scheme()));
    editor.setPalette(palette);
    // The viewport fills itself only when a background was given; otherwise whatever lies behind
    // the editor shows through.
    editor.viewport()->setAutoFillBackground(background.has_value());
    // Tab moves to the next field, as in the single-line fields, so it cannot be typed into the
    // text.
    editor.setTabChangesFocus(true);
}

QScrollArea *scrollArea(QWidget *content, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, and only its excess height scrolls. Turning the
    // bars off below hides them but leaves wheel scrolling working.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    // The area takes ownership of content here.
    area->setWidget(content);
    content->setAutoFillBackground(false); // set by setWidget
    return area;
}

QScrollArea *horizontalStrip(QWidget *row, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(row);
    row->setAutoFillBackground(false); // set by setWidget
    // The height is measured once, so the row must already hold its widgets. A row hinting 48
    // fixes the area at 48; anything taller added afterwards would be cut off.
    area->setFixedHeight(row->sizeHint().height());
    return area;
}

Card::Card(QWidget *parent) : QWidget(parent) {}

// Qt paints a parent before its children, so this background always lies beneath the card's
// content.
void Card::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(app_palette::bgOn().resolved(ColorSchemeProvider::shared().scheme()));
    painter.drawPath(kit::continuousRoundedRect(QRectF(rect()), globalCornerRadius));
}

} // namespace business_look

#include "moc_BusinessLook.cpp"
