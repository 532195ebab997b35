#pragma once

#include "ui-kit/GlobalLayout.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class TransferJob;
class ProgressBarView;

// The colours of a job row.
struct JobRowColors {
    QColor title;
    QColor percent;
    QColor bar;
};

// How a job row shows its job: the image's height cap, the percentage's format, the corners and the colours.
struct JobRowSettings {
    enum class PercentFormat {
        whole,     // "42%"
        sixPlaces, // "42.000000%"
    };
    std::optional<double> imageMaxHeight;
    PercentFormat percentFormat = PercentFormat::whole;
    double cornerRadius = globalSmallCornerRadius; // of the picture and the bar
    // The colours for the current colour scheme; the application palette's when unset.
    std::function<JobRowColors()> colors;

    static JobRowSettings upload() { return {60, PercentFormat::whole, globalSmallCornerRadius, {}}; }
    static JobRowSettings compression()
    {
        return {std::nullopt, PercentFormat::sixPlaces, globalSmallCornerRadius, {}};
    }

    // The percentage for a progress; a failed job shows "Failed".
    QString percentText(double progress) const;
};

// The row of one background job: its name and percentage beside its image, the fill bar below. It follows every
// change the job announces.
class JobRowView : public QWidget {
    Q_OBJECT
public:
    JobRowView(TransferJob &job, JobRowSettings settings, QWidget *parent = nullptr);

    QString taskNameText() const;
    QString percentText() const;
    // The image as shown, absent without one.
    std::optional<QSize> imageSize() const;
    // The filled width of the bar.
    double fillWidth() const;

private:
    void refresh();
    void applyScheme();

    QPointer<TransferJob> job_;
    JobRowSettings settings_;
    QLabel *taskName_;
    QLabel *percent_;
    QLabel *image_;
    ProgressBarView *bar_;
};
