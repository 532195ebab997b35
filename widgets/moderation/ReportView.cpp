/*
 * Builds a report in two steps: the user picks a reason, and the first pick adds a text editor
 * and, for a record with an identifier, the Report button. choose() keeps the reason in category_
 * and the editor's handler keeps the text in additionalInformation_. submit() joins both with the
 * record's schema and identifier, hands the result to the completion and closes the form. Closing
 * by the close button does not call the completion.
 */
#include "widgets/moderation/ReportView.h"

#include "service/account/InterfaceEngine.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/FormControls.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"

#include <QGraphicsDropShadowEffect>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
constexpr int editorMinHeight = 180;
// The editor stays between these two heights; longer text scrolls inside it.
constexpr int editorMaxHeight = 280;
} // namespace

ReportView::ReportView(InterfaceEngine &interface, AnyReportable reportable, Completion completion, QWidget *parent)
    : ModerationForm(interface, parent), reportable_(std::move(reportable)), completion_(std::move(completion))
{
    // Reads the member, as the parameter has been moved from by now. A record without a title gets
    // an empty subtitle.
    addHeader(QStringLiteral("flag"), tr("Report"),
              QString::fromStdString(reportable_.metadata.title.value_or(std::string())));
    addPrompt(tr("Please select a reason."));

    auto *reasons = new QVBoxLayout;
    const int xSmall = int(rawValue(Fibonacci::xSmall));
    reasons->setContentsMargins(xSmall, xSmall, xSmall, xSmall);
    reasons->setAlignment(Qt::AlignLeft);
    for (ReportCategory category : CaseList<ReportCategory>::all) {
        auto *button = new KitButton(form_controls::actionStyle(interface.colors().hierarchyMedium), this);
        // The title is passed as data and size in bytes, so it need not end in a null character,
        // and is decoded as UTF-8.
        button->setText(QString::fromUtf8(title(category).data(), qsizetype(title(category).size())));
        button->setFont(
            typography::kernedFont(TextStyle::title3, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
        connect(button, &QAbstractButton::clicked, this, [this, category] { choose(category); });
        reasons->addWidget(button, 0, Qt::AlignLeft);
        reasons_[category] = button;
    }
    column().addLayout(reasons);
    restyleReasons();
}

// The constructor makes a button for each category in CaseList, so at() finds any of those;
// another value would throw.
KitButton *ReportView::reasonButton(ReportCategory category) const
{
    return reasons_.at(category);
}

void ReportView::choose(ReportCategory category)
{
    // Must be read before category_ is set. The first pick gives true and adds the details; a
    // second pick only moves the highlight, so the editor and its text stay.
    const bool first = !category_;
    category_ = category;
    restyleReasons();
    if (first)
        addDetails();
}

// An unset category_ equals no category, so before the first pick all reasons get the medium
// colour. Afterwards the chosen one alone has the accent colour.
void ReportView::restyleReasons()
{
    const ColorSet &colors = interface().colors();
    for (auto [category, button] : reasons_)
        button->setButtonStyle(
            form_controls::actionStyle(category == category_ ? colors.accent : colors.hierarchyMedium, colors.accent));
}

void ReportView::addDetails()
{
    const ColorSet &colors = interface().colors();
    addPrompt(tr("Please share any additional information."));

    // The editor clipped to its corners, inside a frame that casts the shadow.
    auto *frame = new QWidget(this);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    editor_ = new QPlainTextEdit(frame);
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setMinimumHeight(editorMinHeight);
    editor_->setMaximumHeight(editorMaxHeight);
    editor_->setFont(typography::systemFont(TextStyle::body, FontDesign::standard));
    QPalette pal = editor_->palette();
    pal.setColor(QPalette::Base, colors.bgOn);
    pal.setColor(QPalette::Text, colors.hierarchyHigh);
    editor_->setPalette(pal);
    ClipEffect::apply(*editor_, rawValue(Fibonacci::small));
    frameLayout->addWidget(editor_);
    auto *shadow = new QGraphicsDropShadowEffect(frame);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.33f));
    shadow->setBlurRadius(2);
    // Without an offset the blur shows evenly on all sides of the editor.
    shadow->setOffset(0, 0);
    frame->setGraphicsEffect(shadow);
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = editor_->toPlainText();
        // Clearing the editor makes the value absent again. Text of spaces alone is not empty and
        // is kept.
        additionalInformation_ = text.isEmpty() ? std::nullopt : std::optional(text.toStdString());
    });
    column().addWidget(frame);

    // A report names its record by identifier, so without one the form offers the editor but no
    // button to send.
    if (!reportable_.id)
        return;
    reportButton_ = new KitButton(form_controls::actionStyle(colors.hierarchyHigh, colors.accent), this);
    reportButton_->setObjectName(QStringLiteral("reportButton"));
    reportButton_->setText(tr("Report"));
    reportButton_->setFont(
        typography::kernedFont(TextStyle::headline, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    reportButton_->setLabelPadding(QMarginsF(defaultPadding, defaultPadding, defaultPadding, defaultPadding));
    reportButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(reportButton_, &QAbstractButton::clicked, this, &ReportView::submit);
    column().addWidget(reportButton_);
}

// Absent text goes out as an empty string. The completion runs before the modal is cleared, and
// dismiss() does not emit closed().
void ReportView::submit()
{
    if (!category_ || !reportable_.id)
        return;
    Report::Put report{*category_, additionalInformation_.value_or(std::string()), reportable_.schema, *reportable_.id};
    if (completion_)
        completion_(report);
    dismiss();
}

#include "moc_ReportView.cpp"
