#pragma once

#include "service/media/OrvMediaCore.h"
#include "service/media/OrvMediaInterface.h"
#include "widgets/media/JobRowView.h"

#include "ui-kit/Fibonacci.h"
#include "ui-kit/Typography.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class FadeScaleEffect;
class QLabel;
class QScrollArea;

// The uploads overlay over the widget it covers: while the network runs an upload batch, a blurred backdrop and,
// centred on it, the "Uploading" title above a list of one row per job, at most 580 x 420 points and scrolling
// beyond, on a blurred rounded panel. It grows in and shrinks out with an ease-in scale; with no batch it is
// hidden. Follows the network's uploadModule() through the account service's changed().
class OrvMediaMain : public QWidget {
    Q_OBJECT
public:
    static constexpr double maximumListWidth = 580;
    static constexpr double maximumListHeight = 420;

    struct Style {
        TextStyle titleStyle = TextStyle::title;
        std::function<QColor()> titleColor; // for the current colour scheme
        JobRowSettings row;
        double listCornerRadius = rawValue(Fibonacci::large);

        // The media package's look: title and rows in the interface's colours.
        static Style package(OrvMediaInterface &interface);
    };

    // Covers `content` (its parent) and stays above its other children.
    OrvMediaMain(QWidget &content, OrvMediaCore &network, Style style);

    // The batch shown; null while none runs (also while the panel shrinks away).
    const OrvMedia::UploadModule *batch() const { return batch_; }
    QScrollArea *list() const { return list_; }
    // One row per job of the batch, in its order.
    const std::vector<JobRowView *> &rows() const { return rows_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void showBatch(const OrvMedia::UploadModule &batch);
    void dropPanel();
    void layOut();
    void applyScheme();

    OrvMediaCore &network_;
    Style style_;
    const OrvMedia::UploadModule *batch_ = nullptr;
    OrvMediaCore::Uploads shownJobs_; // kept while their rows show, also while the panel shrinks away
    QPointer<QWidget> panel_;
    QWidget *column_ = nullptr;
    QLabel *title_ = nullptr;
    QWidget *listFrame_ = nullptr;
    QScrollArea *list_ = nullptr;
    QWidget *rowList_ = nullptr;
    FadeScaleEffect *scale_ = nullptr;
    std::vector<JobRowView *> rows_;
};
