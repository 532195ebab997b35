#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;
class ProgressBarView;

// The download row: "Downloading • 42.50%" over a bar filled in a colour. Without a progress it is hidden and
// takes no space.
class IndicatorBar : public QWidget {
    Q_OBJECT
public:
    explicit IndicatorBar(const QColor &color, QWidget *parent = nullptr);

    std::optional<double> progress() const { return progress_; }
    void setProgress(std::optional<double> progress);

    QString text() const;
    double fillWidth() const;

private:
    void applyScheme();

    QColor color_;
    std::optional<double> progress_;
    QLabel *label_;
    ProgressBarView *bar_;
};
