/*
 * Lays out a business record as one row: a round logo, then two names stacked beside it. The
 * constructor does the whole job: it copies the strings out of the record, resolves the colours
 * against the scheme in force at that moment, and sets the logo's placeholder before its URL. The
 * text accessors read back from the labels, so they report what the cell was given to show.
 */
#include "widgets/BusinessCellView.h"

#include "platform/image/RemoteImage.h"
#include "records/BusinessMicro.h"
#include "ui-kit/ClipEffect.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/SymbolView.h"
#include "ui-kit/Typography.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/GlobalLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The label starts without a parent; it becomes a child of the cell when the constructor adds
// names to row, which is already installed on the cell.
QLabel *text(const QString &value, const QFont &font, const QColor &color)
{
    auto *label = new QLabel(value);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

BusinessCellView::BusinessCellView(const Business::Micro &business, QWidget *parent)
    : BusinessCellView(business, Style{}, parent)
{
}

BusinessCellView::BusinessCellView(const Business::Micro &business, Style style, QWidget *parent)
    : QWidget(parent), logo_(new imaging::RemoteImage(this))
{
    const ColorScheme scheme = ColorSchemeProvider::shared().scheme();
    const int side = style.logoSide;
    logo_->setFixedSize(side, side);
    logo_->setContentMode(imaging::RemoteImage::ContentMode::fill);
    logo_->setPurgeable(true);
    logo_->setPlaceholder(new SymbolView(QStringLiteral("building.2.crop.circle.fill"), side,
                                         app_palette::hierarchyLow().resolved(scheme)));
    // RemoteImage refuses anything but http and https and keeps the placeholder.
    logo_->setUrl(QUrl(QString::fromStdString(business.profilePicURL.value_or(std::string()))));
    // Half the side as radius turns the square into a circle: 24 gives 12.
    ClipEffect::apply(*logo_, side / 2.0);

    displayName_ = text(
        QString::fromStdString(business.displayName),
        typography::kernedFont(TextStyle::title3, FontDesign::standard, FontWeight::light, KerningLevel::narrow),
        (style.mediumName ? app_palette::hierarchyMedium() : app_palette::hierarchyHigh()).resolved(scheme));
    legalName_ = text(QString::fromStdString(business.legalName.value_or(std::string())),
                      typography::kernedFont(typography::systemFont(TextStyle::subheadline, FontDesign::standard),
                                             FontWeight::light, KerningLevel::narrow),
                      app_palette::hierarchyLow().resolved(scheme));
    legalName_->setVisible(business.legalName.has_value());

    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(displayName_);
    names->addWidget(legalName_);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(defaultSpacing);
    row->addWidget(logo_, 0, Qt::AlignVCenter);
    row->addLayout(names);
}

QString BusinessCellView::displayNameText() const
{
    return displayName_->text();
}

QString BusinessCellView::legalNameText() const
{
    // isHidden() tells whether the label itself was hidden, not whether it is on screen, so the
    // answer also holds before the cell is first shown.
    return legalName_->isHidden() ? QString() : legalName_->text();
}

#include "moc_BusinessCellView.cpp"
