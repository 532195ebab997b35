/*
 * Covers a widget with a panel that lists the jobs of the running upload batch. The account
 * service's changed() leads to refresh(), which compares the network's batch with the one shown
 * and either builds a new panel through showBatch() or shrinks the old one away and drops it.
 * batch_ turns null as soon as the shrinking starts, while panel_ lives on until the timer fires.
 * Resizes of the covered widget arrive through the event filter and end in layOut().
 */
#include "widgets/media/OrvMediaMain.h"

#include "service/media/UploadJob.h"
#include "service/media/UploadModule.h"
#include "widgets/media/OrvMediaUploadItemView.h"

#include "service/account/OrvAuthCore.h"

#include "ui-kit/Animation.h"
#include "ui-kit/BlurView.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/FadeScaleEffect.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/GlobalLayout.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const Animation transition = Animation::easeIn(Animation::standardDuration);
// The duration counts in seconds, so 0.25 would become 250 ms. The timers below wait this long for
// the scale to finish.
constexpr auto transitionTime = std::chrono::milliseconds(int(Animation::standardDuration * 1000));

} // namespace

OrvMediaMain::Style OrvMediaMain::Style::package(OrvMediaInterface &interface)
{
    return Style{TextStyle::title,
                 [interface = QPointer<OrvMediaInterface>(&interface)] {
                     // The QPointer turns null with the interface, and the title then gets an
                     // invalid QColor instead of one read from a destroyed object.
                     return interface ? interface->colors().hierarchyLow : QColor();
                 },
                 OrvMedia::UploadItemView::settings(interface), rawValue(Fibonacci::large)};
}

OrvMediaMain::OrvMediaMain(QWidget &content, OrvMediaCore &network, Style style)
    : QWidget(&content), network_(network), style_(std::move(style))
{
    setObjectName(QStringLiteral("uploadsOverlay"));
    // A child gets no event when its parent resizes, so the overlay watches the parent itself.
    content.installEventFilter(this);
    setGeometry(content.rect());
    hide();
    // changed() comes before the change: look once it is made.
    connect(&network.account(), &OrvAuthCore::changed, this,
            [this] { QMetaObject::invokeMethod(this, &OrvMediaMain::refresh, Qt::QueuedConnection); });
    connect(&ColorSchemeProvider::shared(), &ColorSchemeProvider::schemeChanged, this, &OrvMediaMain::applyScheme);
    // Picks up a batch that is already running, which no later changed() need announce.
    refresh();
}

bool OrvMediaMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void OrvMediaMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void OrvMediaMain::refresh()
{
    const OrvMedia::UploadModule *current = network_.uploadModule();
    // Also ends here while the panel shrinks, as both are null then, so a further changed() does
    // not restart the animation.
    if (current == batch_)
        return;
    // Cleared before either branch, so that the shrink timer and dropPanel() can tell that no
    // batch is shown.
    batch_ = nullptr;
    if (current) {
        showBatch(*current);
        return;
    }
    if (!panel_)
        return;
    // Shrinks away, then goes.
    FadeScaleEffect::of(*panel_, 1, 1).setScale(0, transition);
    // With the panel as its context the timer dies with it: a batch that starts meanwhile replaces
    // the panel, and the old timer cannot drop the new one.
    QTimer::singleShot(transitionTime, panel_, [this] {
        if (!batch_)
            dropPanel();
    });
}

void OrvMediaMain::showBatch(const OrvMedia::UploadModule &batch)
{
    dropPanel();
    batch_ = &batch;
    shownJobs_ = batch.uploads();

    panel_ = new QWidget(this);
    auto *backdrop = new BlurView(panel_);
    backdrop->setObjectName(QStringLiteral("backdrop"));
    column_ = new QWidget(panel_);

    title_ = new QLabel(tr("Uploading"));
    title_->setFont(
        typography::kernedFont(style_.titleStyle, FontDesign::standard, FontWeight::light, KerningLevel::narrow));
    title_->setContentsMargins(0, defaultPadding, 0, defaultPadding);

    // The list: the rows on a blurred backdrop clipped to the rounded shape.
    listFrame_ = new QWidget;
    ClipEffect::apply(*listFrame_, style_.listCornerRadius);
    auto *stack = new QStackedLayout(listFrame_);
    stack->setStackingMode(QStackedLayout::StackAll);
    list_ = new QScrollArea;
    stack->addWidget(list_);
    stack->addWidget(new BlurView);
    // Keeps the rows above the blur, which fills the same area.
    list_->raise();
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->viewport()->setAutoFillBackground(false);
    rowList_ = new QWidget;
    rowList_->setAutoFillBackground(false);
    auto *rowLayout = new QVBoxLayout(rowList_);
    rowLayout->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
    for (const auto &job : shownJobs_) {
        auto *row = new JobRowView(*job, style_.row);
        rowLayout->addWidget(row);
        rows_.push_back(row);
    }
    rowLayout->addStretch();
    list_->setWidget(rowList_);

    auto *column = new QVBoxLayout(column_);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(title_, 0, Qt::AlignLeft);
    column->addWidget(listFrame_);

    applyScheme();
    show();
    raise();
    panel_->show();
    layOut();
    // Grows in; the effect goes once it has (the panel then draws directly).
    FadeScaleEffect::of(*panel_, 1, 0).setScale(1, transition);
    QTimer::singleShot(transitionTime, panel_, [panel = panel_] { panel->setGraphicsEffect(nullptr); });
}

// Deleting the panel takes its children along, so the raw pointers into it are reset here, while
// panel_ nulls itself. showBatch() arrives with batch_ still null, so the overlay hides briefly
// and is shown again there.
void OrvMediaMain::dropPanel()
{
    rows_.clear();
    shownJobs_.clear();
    delete panel_;
    column_ = nullptr;
    title_ = nullptr;
    listFrame_ = nullptr;
    list_ = nullptr;
    rowList_ = nullptr;
    if (!batch_)
        hide();
}

void OrvMediaMain::layOut()
{
    if (!panel_)
        return;
    panel_->setGeometry(rect());
    panel_->findChild<BlurView *>(QStringLiteral("backdrop"), Qt::FindDirectChildrenOnly)->setGeometry(rect());
    // The list takes the rows' height and the widest width it may, within the window.
    const int listWidth = std::min(int(maximumListWidth), width());
    // In an overlay of 800 x 600, rows 500 high give a list of 580 x 420 that scrolls, and rows
    // 200 high give 580 x 200.
    const int listHeight = std::min({int(maximumListHeight), rowList_->sizeHint().height(), height()});
    listFrame_->setFixedSize(listWidth, listHeight);
    // Measured after the list got its fixed size, which the hint includes. A column 580 wide in an
    // overlay 800 wide starts at x = 110.
    const QSize column = column_->sizeHint().boundedTo(size());
    column_->setGeometry(
        QRect((width() - column.width()) / 2, (height() - column.height()) / 2, column.width(), column.height()));
}

void OrvMediaMain::applyScheme()
{
    // Without a panel there is no title to colour; showBatch() calls this again for each new one.
    if (!title_ || !style_.titleColor)
        return;
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, style_.titleColor());
    title_->setPalette(palette);
}

#include "moc_OrvMediaMain.cpp"
