/*
 * Runs the sign-in screen: one card whose fields, header and submit button are rearranged for
 * logging in, registering and the two steps of a password reset. Buttons ask for another mode
 * through setMode_, and showMode() is what stores a mode and makes the widgets match it.
 * Submitting calls the method for the current mode, which checks the input, sets busy_ and sends a
 * request through network_; the callback clears busy_ and reports, completes or moves on. Behind
 * the card a clip plays, or a still stands in, and the card blurs that same picture for its
 * background.
 */
#include "features/account/AuthView.h"

#include "features/account/AccountStyles.h"
#include "features/account/Website.h"

#include "session/Engine.h"
#include "session/Network.h"

#include "resources/samples/GeneratedResources.h"
#include "ui-kit/BlurView.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/ImageEffects.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/RavPlayerView.h"
#include "ui-kit/VaroTextFieldStyle.h"
#include "widgets/VectorAnimationView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace {

using engine::AuthMode;

// Shared by the back and close symbols, so the two look alike.
constexpr double backSymbolSide = 15;

// Replaces the colour's alpha rather than multiplying it: a colour already at 0.5 given 0.68 ends
// at 0.68, not 0.34.
QColor withOpacity(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The submit buttons: a medium label on a faint bgOff, square.
VaroButtonStyle submitStyle(ColorScheme scheme)
{
    const double faint = opacity(Fibonacci::medium);
    return VaroButtonStyle({.accent = app_palette::hierarchyMedium().resolved(scheme),
                            .pressedAccent = app_palette::blueAccent().resolved(scheme),
                            .backgroundColor = withOpacity(app_palette::bgOff().resolved(scheme), faint),
                            .pressedBackground = withOpacity(app_palette::bgOn().resolved(scheme), faint),
                            .borderRadius = rawValue(Fibonacci::xxSmall),
                            .cornerRadius = 0.0,
                            .shadowRadius = rawValue(Fibonacci::xSmall),
                            .shadowOffset = QPointF(0, 3)});
}

// The back buttons and the mode toggle: a low label on no background, rounded 24, with a shadow.
VaroButtonStyle quietStyle(ColorScheme scheme, bool pressedBlue)
{
    return VaroButtonStyle({.accent = app_palette::hierarchyLow().resolved(scheme),
                            .pressedAccent = pressedBlue
                                                 ? std::optional<QColor>(app_palette::blueAccent().resolved(scheme))
                                                 : std::nullopt,
                            .borderRadius = rawValue(Fibonacci::xxSmall),
                            .cornerRadius = rawValue(Fibonacci::large),
                            .shadowEnabled = true,
                            .shadowRadius = rawValue(Fibonacci::xSmall),
                            .shadowOffset = QPointF(0, 3)});
}

// "help" and "reset password": highkey at 0.68, the platform accent while pressed. They stand on the clip,
// whose bright interior does not change with the scheme, so they keep the dark scheme's highkey: the light
// scheme's is near white and unreadable there.
VaroButtonStyle linkStyle()
{
    return VaroButtonStyle({.accent = withOpacity(app_palette::highkey().resolved(ColorScheme::dark), 0.68),
                            .pressedAccent = account_style::platformAccent(),
                            .borderRadius = rawValue(Fibonacci::xxSmall),
                            .cornerRadius = 0.0,
                            .shadowEnabled = true,
                            .shadowRadius = rawValue(Fibonacci::xSmall),
                            .shadowOffset = QPointF(0, 3)});
}

QFont headerFont()
{
    return typography::kernedFont(TextStyle::title, FontDesign::standard, FontWeight::light, KerningLevel::narrow);
}

QFont submitFont()
{
    return typography::kernedFont(TextStyle::headline, FontDesign::standard, FontWeight::light, KerningLevel::narrow);
}

// Made without a parent; the layout it is added to gives it one. The label wraps, so its height
// depends on its width, which the constructor allows for with the explanation.
QLabel *headerLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(headerFont());
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // A click on the text goes to the widget beneath, as if the label were not there.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    account_style::followScheme(*label, app_palette::hierarchyLow());
    return label;
}

// The card's fields: title 3, regular, hierarchyMedium.
VaroTextFieldStyle fieldStyle(ColorScheme scheme)
{
    return VaroTextFieldStyle{TextStyle::title3, FontWeight::regular, app_palette::hierarchyMedium().resolved(scheme)};
}

// The code field: title, medium, hierarchyHigh.
VaroTextFieldStyle codeFieldStyle(ColorScheme scheme)
{
    return VaroTextFieldStyle{TextStyle::title, FontWeight::medium, app_palette::hierarchyHigh().resolved(scheme)};
}

// The placeholder does three jobs: hint, accessible name, and the key by which field() finds the
// widget. Changing one of these texts therefore changes what a caller must pass to field().
QLineEdit *textField(const QString &placeholder, QLineEdit::EchoMode echo = QLineEdit::Normal,
                     VaroTextFieldStyle (*style)(ColorScheme) = fieldStyle)
{
    auto *field = new QLineEdit;
    field->setPlaceholderText(placeholder);
    field->setEchoMode(echo);
    field->setAccessibleName(placeholder);
    account_style::followScheme(*field, style);
    return field;
}

// Lower-cases what is typed, as the e-mail and user name fields do.
void typeLowerCase(QLineEdit &field)
{
    // textEdited reports the user's edits and not setText(), so the call below does not set this
    // off again. For the same reason, text set from the program is not lower-cased here.
    QObject::connect(&field, &QLineEdit::textEdited, &field, [&field](const QString &text) {
        const QString lower = text.toLower();
        if (lower == text)
            return;
        // setText() moves the cursor to the end, which would throw off someone typing in the
        // middle of the text, so the position is saved and put back.
        const int cursor = field.cursorPosition();
        field.setText(lower);
        field.setCursorPosition(cursor);
    });
}

// A panel filled with bgOff at the faint opacity.
class FieldGroup : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The scheme is read at each painting, so no colour is stored that could go stale.
        QPainter(this).fillRect(rect(),
                                withOpacity(app_palette::bgOff().resolved(ColorSchemeProvider::shared().scheme()),
                                            opacity(Fibonacci::medium)));
    }
};

// Behind the card: the clip, filling the view; its still until the clip shows a frame, or when it cannot play.
class ClipBackdrop : public QWidget {
public:
    // Takes the player over as a child and hides it, so that the still shows first. The player,
    // when shown, covers the backdrop and draws the clip itself; paintPicture() draws the same
    // frame again for the card.
    ClipBackdrop(RavPlayerView *player, QWidget *parent)
        : QWidget(parent), player_(player), still_(AuthView::backgroundStill())
    {
        player_->setParent(this);
        player_->hide();
        QObject::connect(player_, &RavPlayerView::frameChanged, player_, [this] {
            // A null frame does not reveal the player, so a clip that cannot be played leaves the
            // still in view.
            if (!player_->currentFrame().isNull())
                player_->show();
        });
    }

    // What the backdrop shows over area (its coordinates), drawn at scale.
    QImage picture(const QRect &area, double scale) const
    {
        // Each side is at least one pixel, because an image with an empty side is null and cannot
        // be painted on. At scale 0.25 an area 400 by 300 gives 100 by 75, and one 3 wide gives
        // int(0.75) = 0, raised to 1.
        QImage image(QSize(std::max(1, int(area.width() * scale)), std::max(1, int(area.height() * scale))),
                     QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        // Scaling is set before translating, so the translation counts in the backdrop's units.
        // For an area starting at (100, 50) at scale 0.25, the backdrop's point (140, 90) moves to
        // (40, 40) and lands on pixel (10, 10).
        painter.scale(scale, scale);
        painter.translate(-area.topLeft());
        paintPicture(painter);
        return image;
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The player is in no layout, so it is stretched over the backdrop by hand.
        player_->setGeometry(rect());
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintPicture(painter);
    }

private:
    // Serves both the widget's own painting and picture(), so the card's blurred copy matches what
    // lies around it.
    void paintPicture(QPainter &painter) const
    {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The fill comes first, so there is still a background when neither a frame nor the still
        // can be drawn.
        painter.fillRect(rect(), app_palette::bgOff().resolved(ColorSchemeProvider::shared().scheme()));
        const QImage &shown = player_->isVisible() ? player_->currentFrame() : still_;
        if (shown.isNull())
            return;
        painter.save();
        // An aspect-fill picture overlaps the view on one axis unless the proportions agree. A
        // 1600 by 900 frame in a 1000 by 1000 view grows to about 1778 by 1000, and the clip cuts
        // the sides.
        painter.setClipRect(rect());
        painter.drawImage(RavPlayerView::frameRect(VideoGravity::resizeAspectFill, shown.size(), QRectF(rect())),
                          shown);
        painter.restore();
    }

    RavPlayerView *player_;
    QImage still_;
};

// The card: its content over the clip blurred and tinted as the kit's blur view tints, clipped to the large
// rounded rectangle. The blur is taken from the clip's picture itself, redrawn with every frame.
class SignInCard : public QWidget {
public:
    // Keeps a reference to the backdrop, which must outlive the card's painting; in the sign-in
    // screen both are its children.
    SignInCard(const ClipBackdrop &backdrop, RavPlayerView &player) : backdrop_(backdrop)
    {
        ClipEffect::apply(*this, globalLargeCornerRadius);
        // The screen later sets the same number as the minimum, which fixes the card's width.
        setMaximumWidth(int(globalColumnWidth));
        // The card's background is a copy of the frame, so it has to be painted again whenever the
        // frame changes, even if nothing on the card has.
        QObject::connect(&player, &RavPlayerView::frameChanged, this, qOverload<>(&QWidget::update));
        QObject::connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this,
                         qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The card lies in the backdrop's parent, the sign-in screen.
        const QRect area(mapTo(backdrop_.parentWidget(), QPoint(0, 0)) - backdrop_.pos(), size());
        // The picture is taken already reduced, which makes the blur cheaper, and the radius
        // shrinks by the same factor. With a downscale of 4 and a radius of 40, blurring by 10
        // small pixels looks like 40 once the picture is drawn back at full size.
        QImage picture = backdrop_.picture(area, 1.0 / BlurView::downscale);
        effects::gaussianBlur(picture, BlurView::blurRadius / BlurView::downscale, effects::Edges::clamp);
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), picture);
        // The tint goes over the blurred picture, and the child widgets then paint over both.
        painter.fillRect(rect(), BlurView::tint(ColorSchemeProvider::shared().scheme()));
    }

private:
    const ClipBackdrop &backdrop_;
};

// Gives the user something to read even when the error carries no text.
QString userMessage(const RequestError &error)
{
    return error.description.isEmpty() ? QStringLiteral("Unknown Error") : error.description;
}

} // namespace

// Builds the widgets for all four modes once and leaves it to showMode() to hide those a mode does
// not use. The player is created without a parent here, and the backdrop adopts it.
AuthView::AuthView(Network &network, Engine &engine, AuthMode mode, std::function<void(AuthMode)> setMode,
                   QWidget *parent)
    : QWidget(parent), network_(network), engine_(engine), mode_(mode), setMode_(std::move(setMode)),
      player_(new RavPlayerView(backgroundClip(), 0, true, true))
{
    player_->setVideoGravity(VideoGravity::resizeAspectFill);
    player_->setShowsPlaybackControls(false);
    player_->setLoop(true);
    auto *backdrop = new ClipBackdrop(player_, this);
    // The backdrop fills the whole screen, so it must stay beneath its siblings or it would cover
    // the card and the links.
    backdrop->lower();
    backdrop_ = backdrop;
    // The card has no parent yet; adding it to the front layout makes it a child of this view,
    // which its painting relies on when it maps its place to the backdrop's parent.
    card_ = new SignInCard(*backdrop, *player_);

    // The logo, drawn 28 points above its place in the column.
    logo_ = new QWidget;
    logo_->setFixedHeight(int(logoMaximumHeight));
    auto *animation = new VectorAnimationView(QStringLiteral("pelmox-logo"), animation::LoopMode::playOnce(), logo_);
    // The logo widget has no layout, so the animation is given its place and size directly.
    animation->setGeometry(0, 0, int(logoMaximumWidth), int(logoMaximumHeight));
    logo_->setFixedWidth(int(logoMaximumWidth));

    // The light style is just a starting value: followScheme() on the next line replaces it with
    // the present scheme's. The back and submit buttons are made the same way.
    toggle_ = new KitButton(quietStyle(ColorScheme::light, false));
    account_style::followScheme(*toggle_, [](ColorScheme scheme) { return quietStyle(scheme, false); });
    toggle_->setAccessibleName(tr("Create Account or Log In"));
    // The two words are labels inside the button rather than its text, so that paintToggle() can
    // colour them separately.
    auto *toggleRow = new QHBoxLayout(toggle_);
    toggleRow->setContentsMargins(defaultPadding, defaultSpacing, defaultPadding, defaultSpacing);
    createLabel_ = new QLabel(tr("Create Account"));
    loginLabel_ = new QLabel(tr("Log In"));
    for (QLabel *label : {createLabel_, loginLabel_}) {
        label->setFont(submitFont());
        // Without this the labels would take the clicks meant for the button around them.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    toggleRow->addWidget(createLabel_);
    toggleRow->addWidget(loginLabel_);
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, &AuthView::paintToggle);
    // Switches between the two account modes: from registering to logging in, and otherwise to
    // registering. mode_ is read at the click, so one connection serves both directions.
    connect(toggle_, &QAbstractButton::clicked, this,
            [this] { setMode_(mode_ == AuthMode::register_ ? AuthMode::login : AuthMode::register_); });

    // The reset steps' header: back, the title (with the explanation in the second step), and a balance.
    header_ = new QWidget;
    auto *headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(0, 0, 0, 0);
    back_ = new KitButton(quietStyle(ColorScheme::light, true));
    account_style::followScheme(*back_, [](ColorScheme scheme) { return quietStyle(scheme, true); });
    back_->setSymbol(QStringLiteral("chevron.left"), backSymbolSide);
    back_->setLabelPadding(QMarginsF(defaultPadding, defaultPadding, defaultPadding, defaultPadding));
    back_->setAccessibleName(tr("Back"));
    // Goes back one step: from entering the code to asking for one, and from asking for one to
    // logging in.
    connect(back_, &QAbstractButton::clicked, this, [this] {
        setMode_(mode_ == AuthMode::requestPasswordReset ? AuthMode::requestPasswordResetCode : AuthMode::login);
    });
    auto *titles = new QVBoxLayout;
    titles->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
    titles->addWidget(headerLabel(tr("Reset Password")));
    explanation_ = headerLabel(tr("If an account with this email exists, you will receive a code in your inbox."));
    titles->addWidget(explanation_);
    // The empty place after the titles balances the back button, so that the titles stay centred.
    headerRow->addWidget(back_, 0, Qt::AlignVCenter);
    headerRow->addLayout(titles, 1);
    headerRow->addSpacing(back_->sizeHint().width());
    // The card's width is fixed: the wrapped explanation gets the height it needs there.
    const int titleWidth = int(globalColumnWidth) - 4 * defaultPadding - 2 * back_->sizeHint().width();
    // The four paddings are the left and right margins of the card and of the titles; the two
    // button widths are the back button and the gap that balances it. With a column of 400, a
    // padding of 16 and a button 47 wide, the text gets 400 - 64 - 94 = 242.
    explanation_->setMinimumHeight(explanation_->heightForWidth(titleWidth));

    auto *group = new FieldGroup;
    auto *fields = new QVBoxLayout(group);
    fields->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
    // One set of fields serves all modes, and hiding a field keeps its text. resetPassword()
    // depends on this, since it reads the address from the e-mail field that is hidden by then.
    username_ = textField(tr("Username"));
    typeLowerCase(*username_);
    nameRow_ = new QWidget;
    auto *names = new QHBoxLayout(nameRow_);
    names->setContentsMargins(0, 0, 0, 0);
    firstName_ = textField(tr("first name"));
    lastName_ = textField(tr("last name"));
    names->addWidget(firstName_);
    names->addWidget(lastName_);
    code_ = textField(tr("code"), QLineEdit::Normal, codeFieldStyle);
    email_ = textField(tr("email"));
    typeLowerCase(*email_);
    password_ = textField(tr("password"), QLineEdit::Password);
    confirmPassword_ = textField(tr("confirm password"), QLineEdit::Password);
    // A braced list in a range-for needs one element type, hence the casts to QWidget. The order
    // of the list is the order on the screen.
    for (QWidget *field :
         {static_cast<QWidget *>(username_), nameRow_, static_cast<QWidget *>(code_), static_cast<QWidget *>(email_),
          static_cast<QWidget *>(password_), static_cast<QWidget *>(confirmPassword_)})
        fields->addWidget(field);
    // Return submits from the last field a mode shows: the password when logging in, the
    // confirmation when registering. In the reset steps it submits nothing, and the button has to
    // be used.
    connect(password_, &QLineEdit::returnPressed, this, [this] {
        if (mode_ == AuthMode::login)
            logIn();
    });
    connect(confirmPassword_, &QLineEdit::returnPressed, this, [this] {
        if (mode_ == AuthMode::register_)
            createAccount();
    });

    submit_ = new KitButton(submitStyle(ColorScheme::light));
    account_style::followScheme(*submit_, submitStyle);
    submit_->setFont(submitFont());
    const double large = rawValue(Fibonacci::large);
    submit_->setLabelPadding(QMarginsF(large, large, large, large));
    submit_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The mode is looked up at the click, so the button needs no new connection when showMode()
    // changes its text.
    connect(submit_, &QAbstractButton::clicked, this, [this] {
        switch (mode_) {
        case AuthMode::register_:
            createAccount();
            break;
        case AuthMode::login:
            logIn();
            break;
        case AuthMode::requestPasswordResetCode:
            requestCode();
            break;
        case AuthMode::requestPasswordReset:
            resetPassword();
            break;
        }
    });

    // The layout's margins are set in showMode(), because the top one depends on the mode.
    auto *content = new QVBoxLayout(card_);
    content->setSpacing(defaultSpacing);
    content->addWidget(logo_, 0, Qt::AlignHCenter);
    // Makes up for the smaller top margin showMode() gives the account modes, so that the logo is
    // raised without pulling up what follows it.
    content->addSpacing(int(logoOffset));
    content->addWidget(toggle_, 0, Qt::AlignHCenter);
    content->addWidget(header_);
    content->addWidget(group);
    content->addWidget(submit_);

    help_ = new KitButton(linkStyle());
    resetPassword_ = new KitButton(linkStyle());
    for (const auto &[button, text] : {std::pair{help_, tr("help")}, std::pair{resetPassword_, tr("reset password")}}) {
        button->setText(text);
        button->setFont(submitFont());
        button->setLabelPadding(QMarginsF(defaultSpacing, defaultSpacing, defaultSpacing, defaultSpacing));
    }
    connect(help_, &QAbstractButton::clicked, this,
            [this] { network_.showURLOverlay(website::page(QStringLiteral("/help"))); });
    connect(resetPassword_, &QAbstractButton::clicked, this, [this] { setMode_(AuthMode::requestPasswordResetCode); });

    // On the clip, as the links are.
    close_ = new KitButton(linkStyle());
    close_->setSymbol(QStringLiteral("xmark"), backSymbolSide);
    close_->setLabelPadding(QMarginsF(defaultPadding, defaultPadding, defaultPadding, defaultPadding));
    close_->setAccessibleName(tr("Close"));
    close_->setToolTip(tr("Close"));
    connect(close_, &QAbstractButton::clicked, &network_, &Network::leaveSignIn);

    // Equal stretches above and below keep the card midway between the close button and the links.
    // The backdrop is left out of this layout, as it has to fill the whole view.
    auto *front = new QVBoxLayout(this);
    front->addWidget(close_, 0, Qt::AlignLeft | Qt::AlignTop);
    front->addStretch(1);
    front->addWidget(card_, 0, Qt::AlignHCenter);
    front->addStretch(1);
    auto *links = new QHBoxLayout;
    links->addStretch(1);
    links->addWidget(help_);
    links->addWidget(resetPassword_);
    front->addLayout(links);
    // Together with the card's equal maximum this fixes its width, on which the height worked out
    // for the explanation depends.
    card_->setMinimumWidth(int(globalColumnWidth));
    card_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);

    // Comes last, since it reaches into widgets created all through the constructor and into the
    // card's layout.
    showMode(mode);
}

void AuthView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The backdrop is in no layout, so it is sized here, and its own resize handler then sizes the
    // player.
    backdrop_->setGeometry(rect());
}

void AuthView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Escape reaches the screen from wherever the focus is in it.
    if (!isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

// Receives the keys that a focused child leaves unhandled. Escape with a modifier held is not
// taken as leaving and goes on to the base class with the other keys.
void AuthView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        network_.leaveSignIn();
        return;
    }
    QWidget::keyPressEvent(event);
}

QUrl AuthView::backgroundClip()
{
    return QUrl::fromLocalFile(generatedResource(QStringLiteral("sign-in-loop.mp4")));
}

// If the image cannot be read the result is null, and the backdrop then paints its plain fill.
QImage AuthView::backgroundStill()
{
    return QImage(QStringLiteral(":/video/sign-in-still.jpg"));
}

// Logging in shows the e-mail and password; registering adds the user name, the two names and the
// confirmation. Asking for a code shows the e-mail alone, and the last reset step shows the code,
// the new password and its confirmation. What is already typed is left as it is.
void AuthView::showMode(AuthMode mode)
{
    // Stored before paintToggle() is called, which reads mode_ and not the argument.
    mode_ = mode;
    const bool account = mode == AuthMode::login || mode == AuthMode::register_;
    const bool registering = mode == AuthMode::register_;
    const bool resetting = mode == AuthMode::requestPasswordReset;
    logo_->setVisible(account);
    toggle_->setVisible(account);
    header_->setVisible(!account);
    explanation_->setVisible(resetting);

    paintToggle();

    username_->setVisible(registering);
    nameRow_->setVisible(registering);
    code_->setVisible(resetting);
    email_->setVisible(mode != AuthMode::requestPasswordReset);
    password_->setVisible(mode != AuthMode::requestPasswordResetCode);
    // field() matches on the present placeholder, so in the last reset step this field is found as
    // "new password" and not as "password".
    password_->setPlaceholderText(resetting ? tr("new password") : tr("password"));
    password_->setAccessibleName(password_->placeholderText());
    confirmPassword_->setVisible(registering || resetting);

    switch (mode) {
    case AuthMode::register_:
        submit_->setText(tr("Register"));
        break;
    case AuthMode::login:
        submit_->setText(tr("Authenticate"));
        break;
    case AuthMode::requestPasswordResetCode:
    case AuthMode::requestPasswordReset:
        submit_->setText(tr("Submit"));
        break;
    }
    // In the account modes the margin is smaller by logoOffset, and the spacing after the logo
    // gives the same amount back.
    const int top = int(rawValue(Fibonacci::xxLarge) - (account ? logoOffset : 0));
    card_->layout()->setContentsMargins(defaultPadding, top, defaultPadding, defaultPadding);
}

// Runs on a change of mode and on a change of scheme, since the labels' colours depend on both.
void AuthView::paintToggle()
{
    // The current choice in hierarchyHigh, the other in hierarchyLow at half opacity.
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    const bool registering = mode_ == AuthMode::register_;
    const auto paint = [scheme](QLabel &label, bool chosen) {
        QPalette palette = label.palette();
        // Inside the button the labels draw in ButtonText.
        palette.setColor(QPalette::ButtonText, chosen ? app_palette::hierarchyHigh().resolved(scheme)
                                                      : withOpacity(app_palette::hierarchyLow().resolved(scheme), 0.5));
        label.setPalette(palette);
    };
    paint(*createLabel_, registering);
    paint(*loginLabel_, !registering);
}

// Compares with the translated placeholder a field has at this moment. Hidden fields are searched
// too, so a result does not mean the field is on the screen. Null when none matches.
QLineEdit *AuthView::field(const QString &placeholder) const
{
    for (QLineEdit *field : {username_, firstName_, lastName_, code_, email_, password_, confirmPassword_})
        if (field->placeholderText() == placeholder)
            return field;
    return nullptr;
}

// Compares composed forms, since the same accented letter can be typed in two ways: "é" as one
// code point equals "e" followed by a combining accent. Case and spaces still count.
bool AuthView::samePassword(const QString &a, const QString &b)
{
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

// Counts the characters a reader sees rather than UTF-16 units. For "e", a combining accent and
// "1", the boundaries are at 2 and 3, so the count is 2 although the string's size is 3. The
// finder returns -1 at the end, and at once for empty text, which gives 0.
int AuthView::graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// Disabling the button is not enough, because Return in a password field calls the submit methods
// directly; they test busy_ themselves.
void AuthView::setBusy(bool busy)
{
    busy_ = busy;
    submit_->setEnabled(!busy);
}

void AuthView::failWith(const QString &message)
{
    network_.handleNetworkError(message, OrvDebugLevel::production);
}

// Sends the fields as typed, with no check of its own. A second call before the answer does
// nothing.
void AuthView::logIn()
{
    if (busy_)
        return;
    setBusy(true);
    network_.setLoading(true);
    // The answer can arrive after the screen is gone, so the callbacks hold guarded pointers,
    // which turn null when their object is destroyed. View and network are tested separately, as
    // one may outlive the other.
    QPointer<AuthView> self(this);
    QPointer<Network> network(&network_);
    network_.login(
        Credentials{email_->text().toStdString(), password_->text().toStdString()},
        [self, network](User::Personal user) {
            if (self)
                self->setBusy(false);
            if (network)
                network->completeLogin(std::move(user));
        },
        // The account service has told the user why; the indicator must not stay up.
        [self, network](const RequestError &) {
            if (network)
                network->setLoading(false);
            if (self)
                self->setBusy(false);
        });
}

void AuthView::createAccount()
{
    if (busy_)
        return;
    // Checked before setBusy(), so returning early leaves the form ready for another try.
    if (!samePassword(confirmPassword_->text(), password_->text())) {
        failWith(tr("Your passwords do not match."));
        return;
    }
    // The full name is the two parts joined by a space, "Ann" and "Lee" giving "Ann Lee", and the
    // parts are sent on their own as well.
    User::CreateData data{.username = username_->text().toStdString(),
                          .email = email_->text().toStdString(),
                          .password = password_->text().toStdString(),
                          .name = (firstName_->text() + QLatin1Char(' ') + lastName_->text()).toStdString(),
                          .firstName = firstName_->text().toStdString(),
                          .lastName = lastName_->text().toStdString()};
    setBusy(true);
    network_.setLoading(true);
    QPointer<AuthView> self(this);
    QPointer<Network> network(&network_);
    network_.createUser(
        data,
        [self, network](User::Personal user) {
            if (self)
                self->setBusy(false);
            if (network)
                network->completeRegistration(std::move(user));
        },
        [self, network](const RequestError &error) {
            // Here, unlike in logIn(), the callback itself tells the user what went wrong, after
            // taking the loading indicator down.
            if (network) {
                network->setLoading(false);
                network->handleNetworkError(userMessage(error), OrvDebugLevel::production);
            }
            if (self)
                self->setBusy(false);
        });
}

// First step of the reset: asks for a code to be sent to the typed address and, unless the request
// fails, moves on to the step where the code is entered.
void AuthView::requestCode()
{
    if (busy_)
        return;
    setBusy(true);
    QPointer<AuthView> self(this);
    network_.requestPasswordCode(
        AuthPasswordCodeRequest{email_->text().toStdString()}, [self](std::optional<RequestError> error) {
            if (!self)
                return;
            // Cleared before the outcome is looked at, so the form is usable again on both paths.
            self->setBusy(false);
            // Other refusals stay neutral: they must not tell whether an account exists.
            const bool failed = error && (error->kind != RequestError::Kind::status || error->status >= 500);
            // A status of 503, or an error of a kind other than status, is shown and the screen
            // stays on this step. A status of 404 counts as not failed: the user gets the same
            // notice and the same next step as when the request succeeds.
            if (failed) {
                self->failWith(userMessage(*error));
                return;
            }
            self->engine_.notify(
                NotificationItem{tr("Password Code Sent"),
                                 tr("If an account with this email exists, you will receive a code in your inbox."),
                                 QStringLiteral("envelope.badge"),
                                 app_palette::blueAccent().resolved(ColorSchemeProvider::shared().scheme()),
                                 NotificationItem::NotificationType::notification,
                                 {}});
            // Comes after the notice, and is asked of the owner like the other mode changes.
            self->setMode_(AuthMode::requestPasswordReset);
        });
}

// Second step of the reset: sends the address from the first step together with the code and the
// new password.
void AuthView::resetPassword()
{
    if (busy_)
        return;
    // Sets a lower limit only: a code longer than codeLength passes and is left for the service to
    // judge. This check comes first, so with both a short code and differing passwords the user
    // hears about the code.
    if (graphemeCount(code_->text()) < codeLength) {
        failWith(tr("Please enter a valid code."));
        return;
    }
    if (!samePassword(password_->text(), confirmPassword_->text())) {
        failWith(tr("Your passwords do not match."));
        return;
    }
    setBusy(true);
    QPointer<AuthView> self(this);
    network_.resetPassword(AuthPasswordResetRequest{email_->text().toStdString(), code_->text().toStdString(),
                                                    password_->text().toStdString()},
                           [self](std::optional<RequestError> error) {
                               if (!self)
                                   return;
                               self->setBusy(false);
                               // Each error is reported here, whatever its status, whereas
                               // requestCode() keeps some of them back. The screen stays on this
                               // step, so the user can correct the input and submit again.
                               if (error) {
                                   self->failWith(userMessage(*error));
                                   return;
                               }
                               self->engine_.notify(NotificationItem{
                                   tr("Your password has been reset"),
                                   tr("Please log in with your new password."),
                                   QStringLiteral("checkmark.circle"),
                                   app_palette::blueAccent().resolved(ColorSchemeProvider::shared().scheme()),
                                   NotificationItem::NotificationType::notification,
                                   {}});
                               // The reset does not sign the user in; it leads back to the login
                               // step.
                               self->setMode_(AuthMode::login);
                           });
}

#include "moc_AuthView.cpp"
