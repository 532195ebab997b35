/*
 * Builds the whole view in its constructor from the record and address given; later changes of
 * either, or of the colour scheme, are not followed. shareLink decides the shape: with a link, the
 * QR code and the text below it carry the same string; without one, a sentence takes their place.
 * The view does not close itself but emits closeRequested, leaving that to its owner.
 */
#include "features/viewer/ShareShowcaseView.h"

#include "widgets/QRView.h"

#include "ui-kit/AppPalette.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/TemplateArt.h"
#include "ui-kit/Typography.h"
#include "ui-kit/VaroButtonStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The colour goes into the label's palette, resolved once for the current scheme. Plain text keeps
// a title with markup in it as typed.
QLabel *styledText(const QString &text, TextStyle style, const DynamicColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(typography::kernedFont(style, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.resolved(ColorSchemeProvider::shared().scheme()));
    label->setPalette(palette);
    return label;
}

// The application's icon, drawn from its art at the widget's pixel ratio.
class IconView : public QLabel {
public:
    IconView(const QString &name, double side, QWidget *parent) : QLabel(parent)
    {
        setFixedSize(int(side), int(side));
        // The image is made for the pixel ratio the widget reports during construction and is not
        // redrawn if that ratio changes.
        setPixmap(QPixmap::fromImage(template_art::image(name, QSizeF(side, side), devicePixelRatioF())));
    }
};

// The link: selectable, never edited or scrolled, wrapped anywhere and as tall as its lines at the width it gets.
class LinkText : public QPlainTextEdit {
public:
    LinkText(const QString &text, QWidget *parent) : QPlainTextEdit(text, parent)
    {
        setReadOnly(true);
        // Has to follow setReadOnly, which sets the interaction flags itself; this adds selection
        // by keyboard to selection by mouse.
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The layout asks heightForWidth only when the policy says so. With a fixed vertical
        // policy the text then gets the height of its lines and no more.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Lays the text out a second time, off screen, with the widget's font and wrap mode, and
    // counts the lines. It has to be done apart from the document, as the layout asks about widths
    // the widget does not have yet.
    int heightForWidth(int width) const override
    {
        const int margin = int(std::ceil(document()->documentMargin()));
        const QMargins frame = contentsMargins();
        QTextOption option = document()->defaultTextOption();
        option.setWrapMode(wordWrapMode());
        QTextLayout layout(toPlainText(), font());
        layout.setTextOption(option);
        // Takes off the same margins the editor keeps around its text. At least 1 remains, so a
        // very narrow width still gives a valid line width.
        const int lineWidth = std::max(1, width - frame.left() - frame.right() - 2 * margin);
        int lines = 0;
        layout.beginLayout();
        // createLine returns an invalid line once the text is used up, which ends the loop. Each
        // line needs its width set before the next is created, since that decides where the next
        // one starts.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            ++lines;
        }
        layout.endLayout();
        // For example, 200 wide with a document margin of 4 and no frame leaves 192 for the text;
        // three lines spaced 18 apart then need 3 * 18 + 8 = 62. Empty text counts as one line.
        return std::max(1, lines) * fontMetrics().lineSpacing() + 2 * margin + frame.top() + frame.bottom();
    }
};

} // namespace

std::optional<QString> ShareShowcaseView::shareLink(const QString &baseURL, const Showcase::Micro &showcase)
{
    if (!showcase.id || baseURL.isEmpty())
        return std::nullopt;
    // The parts are joined as they are, so baseURL is expected without a closing slash.
    return baseURL + QStringLiteral("/showcase/") + QString::fromStdString(showcase.id->string());
}

ShareShowcaseView::ShareShowcaseView(const Showcase::Global &showcase, const QString &baseURL, ShareEngine &engine,
                                     QWidget *parent)
    : QWidget(parent), link_(shareLink(baseURL, showcase.micro))
{
    // Read once and used for the close button and the link text, so both match.
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    close_ = new KitButton(VaroButtonStyle({.accent = app_palette::hierarchyLow().resolved(scheme),
                                            .backgroundColor = QColor(Qt::transparent),
                                            .borderRadius = rawValue(Fibonacci::xxSmall),
                                            .cornerRadius = rawValue(Fibonacci::large),
                                            .shadowEnabled = true,
                                            .shadowRadius = rawValue(Fibonacci::xSmall),
                                            .shadowOffset = QPointF(0, rawValue(Fibonacci::xxSmall))}),
                           this);
    close_->setSymbol(QStringLiteral("xmark.circle.fill"), closeIconSide);
    close_->setLabelPadding(QMarginsF(defaultPadding, defaultPadding, defaultPadding, defaultPadding));
    close_->setAccessibleName(tr("Close"));
    close_->setShortcut(QKeySequence::Close);
    connect(close_, &KitButton::clicked, this, &ShareShowcaseView::closeRequested);

    auto *header = new QHBoxLayout;
    header->setSpacing(defaultSpacing);
    header->addWidget(new IconView(QStringLiteral("PelmoxIcon"), iconSide, this));
    header->addWidget(styledText(tr("Share"), TextStyle::headline, app_palette::hierarchyLow(), this));
    // The stretch takes the spare width and pushes the close button to the far edge.
    header->addStretch();
    header->addWidget(close_);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
    column->setSpacing(defaultSpacing);
    column->addLayout(header);
    column->addWidget(styledText(QString::fromStdString(showcase.micro.title), TextStyle::largeTitle,
                                 app_palette::hierarchyHigh(), this));

    // Leaves code_ and linkText_ null, which callers of code() and linkText() have to check.
    // Everything above this point, the close button included, exists in both cases.
    if (!link_) {
        column->addWidget(
            styledText(tr("This showcase has no link yet."), TextStyle::body, app_palette::hierarchyMedium(), this));
        return;
    }
    code_ = new QRView(*link_, engine, this);
    code_->setMinimumSize(codeMinimumSize);
    code_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    linkText_ = new LinkText(*link_, this);
    QPalette palette = linkText_->palette();
    palette.setColor(QPalette::Text, app_palette::hierarchyMedium().resolved(scheme));
    // Works together with the viewport's fill turned off in LinkText: the link then stands
    // directly on the view's ground, without a text field's box.
    palette.setColor(QPalette::Base, Qt::transparent);
    linkText_->setPalette(palette);
    // Stretch 1 gives the code the spare height as the view grows, while the link text below keeps
    // to the height of its lines.
    column->addWidget(code_, 1, Qt::AlignHCenter);
    column->addWidget(linkText_);
}

#include "moc_ShareShowcaseView.cpp"
