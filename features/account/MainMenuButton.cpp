/*
 * Builds one row of the account menu: a button whose horizontal layout holds a disc with a symbol,
 * the title label and a stretch that keeps both at the left. The constructor hands the button a
 * look from style() for the current scheme and registers the same function for later schemes. The
 * icon paints itself from the button's palette, and neither child takes the mouse, so a press
 * anywhere on the row reaches the button.
 */
#include "features/account/MainMenuButton.h"

#include "features/account/AccountStyles.h"

#include "ui-kit/ColorScheme.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

// The row's icon: its symbol, in the button's label colour, on a bgOff disc.
class MenuIconDisc : public QWidget {
public:
    // A scheme change has to repaint the disc explicitly, since paintEvent resolves bgOff afresh
    // each time and keeps no colour.
    MenuIconDisc(QString symbol, QWidget *parent) : QWidget(parent), symbol_(std::move(symbol))
    {
        // The inset is added on both sides here and taken off again in paintEvent, which leaves
        // the symbol a square of iconSide.
        const int side = int(MainMenuButton::iconSide + 2 * rawValue(Fibonacci::xSmall));
        setFixedSize(side, side);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this,
                qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor disc = app_palette::bgOff().resolved(ColorSchemeProvider::shared().scheme());
        // The alpha is set after the colour is resolved and replaces whatever alpha the palette
        // colour had.
        disc.setAlphaF(2 * opacity(Fibonacci::large));
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc);
        painter.drawEllipse(QRectF(rect()));
        const double inset = rawValue(Fibonacci::xSmall);
        symbols::paint(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), symbol_,
                       MainMenuButton::iconSide, FontWeight::regular, palette().color(QPalette::ButtonText));
    }

private:
    QString symbol_;
};

} // namespace

MainMenuButton::MainMenuButton(const QString &text, std::optional<DynamicColor> color, const QString &symbol,
                               QWidget *parent)
    : KitButton(style(ColorSchemeProvider::shared().scheme(), color), parent)
{
    // The colour is captured by value because the callback runs after the constructor's arguments
    // are gone.
    account_style::followScheme(*this, [color](ColorScheme scheme) { return style(scheme, color); });
    auto *title = new QLabel(text);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(account_style::menuFont());
    title->setTextFormat(Qt::PlainText);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int xSmall = int(rawValue(Fibonacci::xSmall));
    title->setContentsMargins(xSmall / 2, xSmall, xSmall, xSmall);
    auto *row = new QHBoxLayout(this);
    row->addWidget(new MenuIconDisc(symbol, this));
    row->addWidget(title);
    row->addStretch(1);
    setAccessibleName(text);
}

MainMenuButton *MainMenuButton::signIn(QWidget *parent)
{
    return new MainMenuButton(QStringLiteral("Sign In"), std::nullopt, QStringLiteral("person.crop.circle.fill"),
                              parent);
}

QString MainMenuButton::title() const
{
    // The lookup relies on the object name set in the constructor: the two strings must stay
    // equal, and the label must live as long as the row.
    return findChild<QLabel *>(QStringLiteral("title"))->text();
}

// Static because the constructor calls it to make the argument of its base class, before the
// object exists.
VaroButtonStyle MainMenuButton::style(ColorScheme scheme, const std::optional<DynamicColor> &color)
{
    QColor background = app_palette::bgOn().resolved(scheme);
    background.setAlphaF(opacity(Fibonacci::large));
    const double xSmall = rawValue(Fibonacci::xSmall);
    if (color)
        return VaroButtonStyle({.accent = color->resolved(scheme),
                                .pressedAccent = app_palette::highkey().resolved(scheme),
                                .backgroundColor = background,
                                .pressedBackground = color->resolved(scheme),
                                .borderRadius = rawValue(Fibonacci::xxSmall),
                                .cornerRadius = rawValue(Fibonacci::large),
                                .shadowRadius = xSmall,
                                .shadowOffset = QPointF(0, 3)});
    // Without a colour of its own the row sets no pressedBackground, so that field keeps the
    // default of VaroButtonStyle.
    return VaroButtonStyle({.accent = app_palette::hierarchyMedium().resolved(scheme),
                            .pressedAccent = app_palette::blueAccent().resolved(scheme),
                            .backgroundColor = background,
                            .borderRadius = rawValue(Fibonacci::xxSmall),
                            .cornerRadius = rawValue(Fibonacci::large),
                            .shadowRadius = xSmall,
                            .shadowOffset = QPointF(0, 3)});
}

#include "moc_MainMenuButton.cpp"
