#pragma once

#include "widgets/media/JobRowView.h"

// The row of one upload job: its image at most 60 points high, the percentage in whole numbers.
class UploadItemView : public JobRowView {
    Q_OBJECT
public:
    explicit UploadItemView(TransferJob &uploader, QWidget *parent = nullptr)
        : JobRowView(uploader, JobRowSettings::upload(), parent)
    {
    }
};
