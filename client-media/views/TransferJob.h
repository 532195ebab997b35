#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

// What a progress row shows of a background job. Lives on the main thread; changed() follows every change of what
// it shows.
class TransferJob : public QObject {
    Q_OBJECT
public:
    // The progress of a job that failed.
    static constexpr double failedProgress = -1;

    using QObject::QObject;

    virtual QString taskName() const = 0;
    virtual std::optional<QImage> image() const = 0;
    // The fraction done in [0, 1], or failedProgress.
    virtual double progress() const = 0;

Q_SIGNALS:
    void changed();
};
