#include "app/shell/UploadPanel.h"

#include "app/UploadModule.h"
#include "app/Uploader.h"

#include "client-media/views/UploadItemView.h"

#include "ui-kit/AppPalette.h"

#include "ui-kit/BlurView.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/Typography.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

UploadPanel::UploadPanel(const UploadModule &batch, QWidget *parent)
    : QWidget(parent), batch_(batch), backdrop_(new BlurView(this)), column_(new QWidget(this)),
      list_(new QScrollArea)
{
    auto *title = new QLabel(tr("Uploading"));
    title->setFont(typography::kernedFont(TextStyle::title2, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, appPalette::hierarchyLow().resolved(ColorSchemeProvider::shared().scheme()));
    title->setPalette(palette);
    title->setContentsMargins(0, defaultPadding, 0, defaultPadding);

    // The list: the rows on a blurred backdrop clipped to the common rounded shape.
    auto *frame = new QWidget;
    ClipEffect::apply(*frame, globalCornerRadius);
    listFrame_ = frame;
    auto *stack = new QStackedLayout(frame);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(list_);
    stack->addWidget(new BlurView);
    list_->raise();
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->viewport()->setAutoFillBackground(false);
    auto *rows = new QWidget;
    rows->setAutoFillBackground(false);
    auto *rowLayout = new QVBoxLayout(rows);
    rowLayout->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
    for (const auto &uploader : batch_.uploads()) {
        auto *row = new UploadItemView(*uploader);
        rowLayout->addWidget(row);
        rows_.push_back(row);
    }
    rowLayout->addStretch();
    list_->setWidget(rows);
    rowList_ = rows;

    auto *column = new QVBoxLayout(column_);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(title, 0, Qt::AlignLeft);
    column->addWidget(frame);
}

void UploadPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    backdrop_->setGeometry(rect());
    // The list takes the rows' height and the widest width it may, within the window.
    const int listWidth = std::min(int(maximumListWidth), width());
    const int listHeight = std::min({int(maximumListHeight), rowList_->sizeHint().height(), height()});
    listFrame_->setFixedSize(listWidth, listHeight);
    const QSize column = column_->sizeHint().boundedTo(size());
    column_->setGeometry(QRect((width() - column.width()) / 2, (height() - column.height()) / 2, column.width(),
                               column.height()));
}
