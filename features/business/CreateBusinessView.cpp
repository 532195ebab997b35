/*
 * Collects an application for a business and sends it. The entries live in createData_ and
 * profilePic_, and the controls write into them as the user types, so makeForm can run again and
 * fill new controls from them. Sending goes through problem(), a toast asking to confirm, the
 * picture upload and then the application, which needs the URL that the upload returns. From the
 * start of the upload until a failure or the service's reply, busy_ bars a second submission.
 */
#include "features/business/CreateBusinessView.h"

#include "features/business/BusinessLook.h"
#include "features/business/PictureUpload.h"

#include "session/CoordinateString.h"
#include "session/Engine.h"
#include "session/Network.h"
#include "widgets/media/MediaSelectionMenu.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "widgets/SelectLocationView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

using namespace business_look;

namespace {

constexpr int locationMinimumHeight = 240;
constexpr int addressMinimumHeight = 180;
constexpr int descriptionMinimumHeight = 220;

// The chosen picture filling a circle.
class PictureCircle : public QWidget {
public:
    PictureCircle(QImage image, int side) : image_(std::move(image))
    {
        setFixedSize(side, side);
        // Lets clicks pass through to the button that holds the circle.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        painter.setClipPath(circle);
        // Scales the picture until it covers the square and centres it, so the excess is cut
        // evenly on both sides. A 200 by 100 image in a side of 63 becomes 126 by 63 and is drawn
        // from x = -31.5.
        const QSizeF filled = QSizeF(image_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(QPointF((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled),
                          image_);
    }

private:
    QImage image_;
};

// Counts what a reader sees as characters, not UTF-16 units: an e followed by a combining accent
// is one. The finder returns -1 past the end, which stops the loop, so empty text gives 0.
int graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QLabel *prompt(const QString &string)
{
    QLabel *label = text(string, kerned(TextStyle::headline, FontWeight::light), app_palette::hierarchyLow());
    label->setWordWrap(true);
    return label;
}

QLineEdit *field(const QString &placeholder)
{
    return lineField(placeholder, TextStyle::title3, FontWeight::regular, app_palette::hierarchyMedium());
}

// Optional text fields store an emptied text as absent.
void bindOptional(QLineEdit &line, std::optional<std::string> &target)
{
    // The target is held by reference and must outlive the control. textEdited reports only the
    // user's edits, so filling the field with setText writes nothing back.
    QObject::connect(&line, &QLineEdit::textEdited, &line, [&target](const QString &text) {
        target = text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString());
    });
}

void bindOptional(QPlainTextEdit &editor, std::optional<std::string> &target)
{
    // Unlike textEdited, textChanged also fires when the program sets the text, so makeForm fills
    // the editor before binding it.
    QObject::connect(&editor, &QPlainTextEdit::textChanged, &editor, [&editor, &target] {
        const QString text = editor.toPlainText();
        target = text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString());
    });
}

// Writes a colour for a style sheet with alpha on the same 0 to 255 scale as the other channels:
// an alpha of 0.25 is written as 64.
QString rgba(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// A multi-line editor with circular corners of the small radius, on background (none: transparent).
QPlainTextEdit *editor(int minimumHeight, std::optional<QColor> background)
{
    auto *edit = new QPlainTextEdit;
    styleEditor(*edit, app_palette::hierarchyMedium(), background);
    edit->setMinimumHeight(minimumHeight);
    // The rounded corners need a style sheet, and the colours are stated in it beside the border.
    edit->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: none; border-radius: %1px; background-color: %2; color: %3; }")
            .arg(int(globalSmallCornerRadius))
            .arg(rgba(background.value_or(QColor(Qt::transparent))))
            .arg(rgba(app_palette::hierarchyMedium().resolved(ColorSchemeProvider::shared().scheme()))));
    return edit;
}

VaroButtonStyle submitStyle()
{
    // Colours are resolved for the scheme in force now, which suffices because the form is made
    // anew when the scheme changes.
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    const double xxSmall = rawValue(Fibonacci::xxSmall);
    return VaroButtonStyle({.accent = app_palette::hierarchyLow().resolved(scheme),
                            .pressedAccent = QApplication::palette().color(QPalette::Highlight),
                            .backgroundColor = app_palette::bgOn().resolved(scheme),
                            .borderRadius = xxSmall,
                            .cornerRadius = globalCornerRadius,
                            .shadowEnabled = true,
                            .shadowRadius = rawValue(Fibonacci::xSmall),
                            .shadowOffset = QPointF(0, xxSmall)});
}

// The box takes over the layout and the widgets in it, so the layout must not already belong to
// another widget.
Card *card(QLayout *content)
{
    auto *box = new Card;
    content->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
    box->setLayout(content);
    return box;
}

} // namespace

CreateBusinessView::CreateBusinessView(Network &network, Engine &engine, QWidget *parent)
    : SchemePage(parent), network_(network), engine_(engine)
{
    // Passes the maker instead of a finished form, so that it can be run again for a new colour
    // scheme.
    setContent([this] { return makeForm(); });
}

// Assigns every control pointer afresh, so the other methods reach the controls of the latest
// form.
QWidget *CreateBusinessView::makeForm()
{
    // The entries live in createData_ and profilePic_; the controls are made from them.
    auto *title = text(tr("Create a new business"), kerned(TextStyle::title, FontWeight::light),
                       app_palette::hierarchyLow());

    auto *intro = text(tr("Pelmox gives businesses a suite of professional tools enabling them to market their brands, "
                          "impress their clients, and sell their products.\n\nLeave your information below to submit "
                          "your business for approval."),
                       kerned(TextStyle::body, FontWeight::light), app_palette::hierarchyLow());
    intro->setWordWrap(true);
    auto *introLayout = new QVBoxLayout;
    introLayout->addWidget(intro);

    pictureLabel_ = new QWidget;
    // The layout installs itself on the widget. showPicture() fetches it from there, so it has to
    // exist before the first call.
    new QHBoxLayout(pictureLabel_);
    pictureButton_ = new MediaSelectionMenu([this](MediaSelectionCompletionType) { choosePicture(); }, pictureLabel_);
    pictureButton_->setToolTip(tr("Select a profile picture"));
    // Also uses pictureButton_, so it runs after the button is made. In a remade form it brings
    // back a picture chosen earlier.
    showPicture();

    // An absent entry is shown as an empty field.
    auto shown = [](const std::optional<std::string> &text) {
        return QString::fromStdString(text.value_or(std::string()));
    };
    displayName_ = field(tr("Example: Halden Lofts"));
    displayName_->setText(QString::fromStdString(createData_.displayName));
    // The display name is a plain string, so clearing the field stores an empty string, which
    // problem() turns down.
    connect(displayName_, &QLineEdit::textEdited, this,
            [this](const QString &text) { createData_.displayName = text.toStdString(); });
    legalName_ = field(tr("Example: Halden Lofts Interiors LLC"));
    legalName_->setText(shown(createData_.legalName));
    bindOptional(*legalName_, createData_.legalName);
    website_ = field(tr("Example: https://haldenlofts.com"));
    website_->setText(shown(createData_.websiteURL));
    bindOptional(*website_, createData_.websiteURL);

    // The position is stored as text and read back here, so a remade form starts its map on the
    // last pick.
    location_ = new SelectLocationView(
        positionOf(createData_.coordinates),
        [this](const geo::Coordinate &picked) { createData_.coordinates = coordinateString(picked); }, engine_);
    location_->setMinimumHeight(locationMinimumHeight);
    address_ = editor(addressMinimumHeight, std::nullopt);
    address_->setPlainText(shown(createData_.address));
    bindOptional(*address_, createData_.address);
    QColor gray = QApplication::palette().color(QPalette::Mid);
    gray.setAlphaF(0.25);
    description_ = editor(descriptionMinimumHeight, gray);
    description_->setPlainText(shown(createData_.description));
    bindOptional(*description_, createData_.description);

    auto *form = new QVBoxLayout;
    form->setSpacing(0);
    // The layout's own spacing is zero, so the gap after each row is added by hand.
    auto addSpaced = [form](QWidget *widget) {
        form->addWidget(widget);
        form->addSpacing(defaultPadding);
    };
    addSpaced(pictureButton_);
    addSpaced(prompt(tr("Give your business a display name.")));
    addSpaced(displayName_);
    addSpaced(prompt(tr("Enter the legal name of your business.")));
    addSpaced(legalName_);
    addSpaced(prompt(tr("Does your business have a website? If so, input the website URL")));
    addSpaced(website_);
    addSpaced(prompt(tr("Does your business have a physical location? \nIf so, locate it on the map.")));
    addSpaced(location_);
    addSpaced(prompt(tr("Business address")));
    addSpaced(address_);
    addSpaced(prompt(tr("Business description")));
    addSpaced(description_);

    submit_ = new KitButton(submitStyle());
    submit_->setText(tr("Submit Business"));
    submit_->setFont(kerned(TextStyle::title3, FontWeight::light));
    submit_->setLabelPadding(QMarginsF(defaultPadding, defaultPadding, defaultPadding, defaultPadding));
    submit_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    submit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    submit_->setToolTip(tr("Submit Business (Ctrl+Return)"));
    connect(submit_, &KitButton::clicked, this, &CreateBusinessView::submit);

    auto *column = new QWidget;
    column->setMaximumWidth(int(globalColumnWidth));
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->addWidget(title);
    columnLayout->addWidget(card(introLayout));
    columnLayout->addSpacing(defaultPadding);
    columnLayout->addWidget(card(form));
    columnLayout->addSpacing(defaultPadding);
    columnLayout->addWidget(submit_);
    columnLayout->addStretch(1);

    auto *page = new QWidget;
    auto *centred = new QHBoxLayout(page);
    centred->setContentsMargins(defaultPadding, int(globalPageTopPadding) + defaultPadding, defaultPadding,
                                defaultPadding);
    centred->addStretch(1);
    // The column takes nearly all the width through its large stretch factor until it reaches its
    // maximum; after that the side stretches centre it.
    centred->addWidget(column, int(globalColumnWidth));
    centred->addStretch(1);

    // The form can be remade while an upload or application is running, and the new button must
    // then start out disabled.
    submit_->setEnabled(!busy_);
    return business_look::scrollArea(page);
}

std::optional<QString> CreateBusinessView::problem(const Business::CreateData &data, bool hasPicture)
{
    // The legal name is optional in the data but required here: absent and empty are refused
    // alike.
    if (!data.legalName || data.legalName->empty())
        return tr("Please enter a valid legal name");
    if (data.displayName.empty())
        return tr("Please enter a display name");
    // Three characters are refused and four pass. The empty name is tested earlier so that it gets
    // its own message.
    if (graphemeCount(QString::fromStdString(data.displayName)) < minimumDisplayNameLength)
        return tr("Business display name must be longer than 3 characters.");
    if (!hasPicture)
        return tr("Please upload a profile picture for your business, preferably a logo file sized for social media "
                  "usage.");
    return std::nullopt;
}

void CreateBusinessView::choosePicture()
{
    // The picture is only kept and shown at this point; it is uploaded in confirmed(). Until the
    // callback runs, the earlier choice stays.
    picture_upload::pick(engine_, tr("Select a profile picture"), *this, [this](QImage picked) {
        profilePic_ = std::move(picked);
        showPicture();
    });
}

void CreateBusinessView::showPicture()
{
    auto *row = static_cast<QHBoxLayout *>(pictureLabel_->layout());
    // takeAt hands over the layout item but does not delete its widget, so both are deleted, the
    // widget first because it is reached through the item. For the stretch, widget() is null and
    // deleting null does nothing.
    while (QLayoutItem *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (profilePic_)
        row->addWidget(new PictureCircle(*profilePic_, pictureSide));
    else
        addPicturePrompt(*row, pictureSide);
    row->addStretch(1);
    // The new content can have another size, so the button's layout is told to ask for its size
    // hint again.
    pictureButton_->updateGeometry();
}

void CreateBusinessView::closeToast()
{
    engine_.setToast(std::nullopt);
}

void CreateBusinessView::submit()
{
    if (busy_)
        return;
    // Only the first problem is reported, so a form with several shows the next one on the next
    // attempt.
    if (const std::optional<QString> message = problem(createData_, profilePic_.has_value())) {
        engine_.toast(ToastItem{
            tr("Registration Problem"), *message, QStringLiteral("xmark.circle"), [this] { closeToast(); }, {}});
        return;
    }
    // Nothing is sent yet and busy_ stays false while the question is open. Only its confirming
    // action leads to confirmed().
    engine_.toast(ToastItem{tr("Please confirm"),
                            tr("Your business will be submitted for approval. Please verify your information is "
                               "accurate before proceeding."),
                            QStringLiteral("building.2.crop.circle.fill"), [this] { confirmed(); },
                            [this] { closeToast(); }});
}

void CreateBusinessView::confirmed()
{
    closeToast();
    // Tested again because the toast may be answered some time after submit() made its checks.
    if (!profilePic_ || busy_)
        return;
    // Set before the upload starts, so that no second submission can begin while it runs.
    setBusy(true);
    picture_upload::upload(
        network_, *profilePic_,
        {MediaType::profilePic, picture_upload::newFileName(),
         QString::fromStdString(createData_.displayName) + QStringLiteral(" profile pic")},
        *this, [this](picture_upload::Outcome outcome) {
            // Without a stored picture nothing is sent and every entry stays.
            if (!outcome.url)
                return setBusy(false);
            // The URL stays in the entries even if the application then fails; another attempt
            // uploads the picture again and replaces it.
            createData_.profilePicURL = outcome.url->toStdString();
            // The reply can arrive after the page is gone. Everything in the callback, the engine
            // included, is reached through this guarded pointer once it has been tested.
            QPointer<CreateBusinessView> self(this);
            network_.applyForBusiness(createData_, [self](bool applied) {
                if (!self)
                    return;
                // Unlocks the form whatever the reply. The entries are untouched, so an
                // application that was not taken can be changed and sent again.
                self->setBusy(false);
                // Closes this page, unless the user has moved on to another one.
                const engine::NavigationViewMode *page = self->engine_.navigationViewMode();
                if (applied && page && std::holds_alternative<engine::NavigationViewMode::BusinessCreate>(page->page()))
                    self->engine_.setNavigationView(nullptr);
            });
        });
}

void CreateBusinessView::setBusy(bool busy)
{
    // The flag is kept apart from the button because it has to survive the button being remade.
    busy_ = busy;
    submit_->setEnabled(!busy);
}

#include "moc_CreateBusinessView.cpp"
