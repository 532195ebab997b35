#pragma once

#include "service/media/OrvMediaInterface.h"
#include "widgets/media/JobRowView.h"
#include "ui-kit/Fibonacci.h"

#include <QPointer>

namespace OrvMedia {

// The media package's row of one upload job: texts in the interface's fifth colour, the bar in its sixth, the
// picture at most 24 points high (Fibonacci large), corners of 9 (Fibonacci small).
class UploadItemView : public JobRowView {
    Q_OBJECT
public:
    UploadItemView(TransferJob &uploader, OrvMediaInterface &interface, QWidget *parent = nullptr)
        : JobRowView(uploader, settings(interface), parent)
    {
    }

    static JobRowSettings settings(OrvMediaInterface &interface)
    {
        return {rawValue(Fibonacci::large), JobRowSettings::PercentFormat::whole, rawValue(Fibonacci::small),
                [interface = QPointer<OrvMediaInterface>(&interface)] {
                    const ColorSet colors = interface ? interface->colors() : ColorSet{};
                    return JobRowColors{colors.hierarchyLow, colors.hierarchyLow, colors.accent};
                }};
    }
};

} // namespace OrvMedia
