#pragma once

#include <QWidget>

#include <vector>

class QScrollArea;
class QVBoxLayout;
class UploadModule;

// The "Uploading" panel over the whole window while an upload batch runs: the title above a scroll
// area of at most 580 x 420 points with one progress row per upload job, in the batch's order.
class UploadPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr double maximumListWidth = 580;
    static constexpr double maximumListHeight = 420;

    explicit UploadPanel(const UploadModule &batch, QWidget *parent = nullptr);

    const UploadModule &batch() const { return batch_; }
    QScrollArea *list() const { return list_; }
    // The progress rows, one per upload job.
    const std::vector<QWidget *> &rows() const { return rows_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    const UploadModule &batch_;
    QWidget *backdrop_;
    QWidget *column_;
    QWidget *listFrame_ = nullptr;
    QScrollArea *list_;
    QWidget *rowList_ = nullptr;
    std::vector<QWidget *> rows_;
};
