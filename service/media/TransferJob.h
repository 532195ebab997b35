#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

// A background job shown in a progress row: its name, an optional picture and icon, and its published progress.
// Lives on the main thread; progress changes only there, and changed() follows every change of what a row shows.
class TransferJob : public QObject {
    Q_OBJECT
public:
    // The progress of a job that failed.
    static constexpr double failedProgress = -1;

    using QObject::QObject;

    virtual QString taskName() const = 0;
    virtual std::optional<QImage> image() const = 0;
    virtual std::optional<QImage> systemImage() const = 0;

    // The fraction done in [0, 1], or failedProgress.
    double progress() const { return progress_; }
    void setProgress(double progress);

Q_SIGNALS:
    void progressChanged(double progress);
    void changed();

private:
    double progress_ = 0;
};
