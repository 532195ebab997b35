#pragma once

#include "records/moderation/Report.h"
#include "widgets/moderation/AnyReportable.h"
#include "widgets/moderation/ModerationForm.h"

#include <functional>
#include <map>
#include <optional>

class QPlainTextEdit;

// The report form: which record is reported, the ten reasons, and once a reason is chosen a prompt,
// a text editor and the Report button, which hands the finished report to the completion and closes
// the form. It sends nothing itself. A record without an identifier cannot be reported: its form
// offers no Report button.
class ReportView : public ModerationForm {
    Q_OBJECT
public:
    using Completion = std::function<void(const Report::Put &)>;

    ReportView(InterfaceEngine &interface, AnyReportable reportable, Completion completion, QWidget *parent = nullptr);

    const std::optional<ReportCategory> &category() const { return category_; }
    // Absent while empty.
    const std::optional<std::string> &additionalInformation() const { return additionalInformation_; }
    KitButton *reasonButton(ReportCategory category) const;
    // Null until a reason is chosen.
    QPlainTextEdit *textEditor() const { return editor_; }
    KitButton *reportButton() const { return reportButton_; }

public Q_SLOTS:
    void choose(ReportCategory category);
    void submit();

private:
    void addDetails();
    void restyleReasons();

    AnyReportable reportable_;
    Completion completion_;
    std::optional<ReportCategory> category_;
    std::optional<std::string> additionalInformation_;
    std::map<ReportCategory, KitButton *> reasons_;
    QPlainTextEdit *editor_ = nullptr;
    KitButton *reportButton_ = nullptr;
};
