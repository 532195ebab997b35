/*
 * Builds the business section as a column that is emptied and filled again after the network
 * reports a change. shapeOf decides which optional items appear, pickerBusinesses supplies the
 * sorted rows, and rows_ keeps them in the combo box's order so that a chosen index leads back to
 * its business. The choice goes to the network, as do the dashboard and showcase actions, which
 * then flip the popover binding. naturalHeight measures a throwaway section made by the same
 * building code.
 */
#include "features/business/BusinessActionsView.h"

#include "features/account/AccountStyles.h"
#include "features/account/MainMenuButton.h"

#include "session/Engine.h"
#include "session/Network.h"

#include "widgets/overlay/DividerView.h"
#include "platform/image/RemoteImage.h"
#include "ui-kit/Fibonacci.h"
#include "ui-kit/GlobalLayout.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// rebuild() stores the legal name under this role and the delegate reads it back; both must use
// the same one.
constexpr int legalNameRole = Qt::UserRole + 1;

// A picker row: the display name over the legal name.
class BusinessRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), BusinessActionsView::pickerRowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem plain = option;
        plain.text.clear();
        QStyledItemDelegate::paint(painter, plain, index);
        // Both names share this rectangle, one held to its top and one to its bottom. A row 40
        // pixels high leaves 36 for the two, so a larger font can make them overlap.
        const QRect area = option.rect.adjusted(defaultSpacing, 2, -defaultSpacing, -2);
        const QColor text = option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                       : QPalette::Text);
        painter->setPen(text);
        painter->setFont(option.font);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
        painter->drawText(area, Qt::AlignLeft | Qt::AlignBottom, index.data(legalNameRole).toString());
    }
};

QString text(const std::optional<std::string> &value)
{
    return QString::fromStdString(value.value_or(std::string()));
}

} // namespace

BusinessActionsView::BusinessActionsView(Network &network, Engine &engine, Binding<bool> showSystemPopover,
                                         QWidget *parent)
    : QWidget(parent), network_(network), engine_(engine), showSystemPopover_(std::move(showSystemPopover)),
      column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(int(rawValue(Fibonacci::small)));
    // The request goes through rebuildLater_ instead of calling rebuild() directly, because
    // rebuild() discards the very widgets whose clicks reach the network.
    connect(&network_, &OrvAuthCore::changed, this, [this] { rebuildLater_.request(); });
    rebuild();
}

// Composing first makes "é" equal whether stored as one code point or as "e" plus an accent. UCS-4
// is needed because UTF-16 would sort characters outside the basic plane by their surrogates,
// ahead of some lower code points. Case counts: "Zoo" (90) comes before "apple" (97).
bool BusinessActionsView::nameLess(const std::string &a, const std::string &b)
{
    const QList<uint> left = QString::fromStdString(a).normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = QString::fromStdString(b).normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

// The && chain keeps a null user from being dereferenced. Absent and empty memberships both hide
// the picker, while the business actions depend on the active business alone, not on the user.
BusinessActionsView::Shape BusinessActionsView::shapeOf(const Network &network)
{
    const User::Personal *user = network.personal();
    return {user != nullptr, user && user->businessTeams && !user->businessTeams->empty(),
            network.activeBusiness().has_value()};
}

// The probe is a complete section that is never shown and is destroyed on return, so each call
// costs a full build. Its binding reads false and ignores writes, which keeps the real popover out
// of the measurement.
int BusinessActionsView::naturalHeight(Network &network, Engine &engine)
{
    const BusinessActionsView probe(network, engine, {[] { return false; }, [](const bool &) {}});
    return probe.sizeHint().height();
}

std::vector<Business::Micro> BusinessActionsView::pickerBusinesses(const Network &network)
{
    std::vector<Business::Micro> businesses;
    const User::Personal *user = network.personal();
    if (user && user->businessTeams)
        for (const BusinessTeamMember::Personal &membership : *user->businessTeams)
            businesses.push_back(membership.global.business);
    // The stable sort leaves businesses with equal names in membership order, so their rows do not
    // change places between rebuilds.
    std::stable_sort(businesses.begin(), businesses.end(), [](const Business::Micro &a, const Business::Micro &b) {
        return nameLess(a.displayName, b.displayName);
    });
    return businesses;
}

void BusinessActionsView::rebuild()
{
    // takeAt hands over the layout item but not its widget, which remains a child of this view. It
    // is hidden at once so that it does not show beside its replacement, and deleted later so that
    // a handler of its own that is still running can finish.
    while (QLayoutItem *item = column_->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Cleared because the old combo box is about to be deleted and the new shape may have no
    // picker; picker() then returns null.
    picker_ = nullptr;

    const Shape shape = shapeOf(network_);
    if (shape.saves) {
        auto *saves = new MainMenuButton(QStringLiteral("Your Saves"), std::nullopt, QStringLiteral("bookmark"));
        connect(saves, &QAbstractButton::clicked, &network_, &Network::showPersonalView);
        column_->addWidget(saves, 0, Qt::AlignLeft);
    }
    column_->addWidget(new DividerView(engine_));

    // Filled afresh together with the combo box below: item i must stay rows_[i], or a choice
    // would activate the wrong business.
    rows_ = pickerBusinesses(network_);
    const std::optional<Business::Micro> &active = network_.activeBusiness();
    if (shape.picker) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *picture = new imaging::RemoteImage;
        picture->setObjectName(QStringLiteral("activeBusinessPicture"));
        picture->setContentMode(imaging::RemoteImage::ContentMode::fill);
        picture->setFixedSize(int(pictureSide), int(pictureSide));
        picture->setCornerRadius(pictureSide / 2);
        if (active && active->profilePicURL)
            picture->setUrl(QUrl(QString::fromStdString(*active->profilePicURL), QUrl::StrictMode));
        layout->addWidget(picture);

        picker_ = new QComboBox;
        picker_->setAccessibleName(tr("Active business"));
        picker_->setItemDelegate(new BusinessRowDelegate(picker_));
        // Stays -1 when no row matches. An active business without an id matches nothing, and if
        // two rows carry the same id the first is taken.
        int current = -1;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            picker_->addItem(QString::fromStdString(rows_[i].displayName));
            picker_->setItemData(int(i), text(rows_[i].legalName), legalNameRole);
            // By identity: the stored active copy may be older than the membership's.
            if (current < 0 && active && active->id && rows_[i].id == active->id)
                current = int(i);
        }
        // Needed for -1 too: a combo box selects its first item by itself when it is filled, which
        // would show a business that is not active.
        picker_->setCurrentIndex(current);
        // activated reports choices by the user only, so the setCurrentIndex above does not write
        // back to the network.
        connect(picker_, &QComboBox::activated, this, [this](int index) {
            if (index >= 0 && std::size_t(index) < rows_.size())
                network_.setActiveBusiness(rows_[std::size_t(index)]);
        });
        layout->addWidget(picker_, 1);
        column_->addWidget(row);
    }

    // This flag is has_value() of the same optional that active refers to, which is why active is
    // dereferenced below without another test.
    if (shape.businessActions) {
        auto *manager = new MainMenuButton(QStringLiteral("Business Manager"), std::nullopt,
                                           QStringLiteral("building.2"));
        // A business without an identity has no dashboard to open.
        manager->setEnabled(active->id.has_value());
        connect(manager, &QAbstractButton::clicked, this, &BusinessActionsView::openDashboard);
        column_->addWidget(manager, 0, Qt::AlignLeft);
        auto *create = new MainMenuButton(QStringLiteral("Create Showcase"), std::nullopt, QStringLiteral("star"));
        connect(create, &QAbstractButton::clicked, this, &BusinessActionsView::createShowcase);
        column_->addWidget(create, 0, Qt::AlignLeft);
    }
    updateGeometry();
}

// The id is tested again at click time, because the active business may have changed since the
// button was built.
void BusinessActionsView::openDashboard()
{
    const std::optional<Business::Micro> &active = network_.activeBusiness();
    if (active && active->id)
        network_.fetchPrivateBusiness(*active->id);
    closeMenu();
}

void BusinessActionsView::createShowcase()
{
    network_.createShowcase();
    closeMenu();
}

void BusinessActionsView::closeMenu()
{
    showSystemPopover_.set(!showSystemPopover_.get());
}

#include "moc_BusinessActionsView.cpp"
