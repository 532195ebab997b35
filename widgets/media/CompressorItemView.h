#pragma once

#include "widgets/media/JobRowView.h"

// The row of one compression job: its image at the height the row gives it, the percentage to six decimals.
class CompressorItemView : public JobRowView {
    Q_OBJECT
public:
    explicit CompressorItemView(TransferJob &compressor, QWidget *parent = nullptr)
        : JobRowView(compressor, JobRowSettings::compression(), parent)
    {
    }
};
