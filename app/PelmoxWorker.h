#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

// A background job shown in a progress row: a label, an optional preview and icon, and a published progress.
// Lives on the main thread; progress changes only there.
class PelmoxWorker : public QObject {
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

private:
    double progress_ = 0;
};
