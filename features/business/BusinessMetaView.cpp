/*
 * Lays out a business header once, from the record given to the constructor: an optional picture
 * on the left, then the two names and the website button in a column. Nothing follows later
 * changes to the record, so a changed business needs a new view. Everything needed is copied, so
 * the reference has to live only as long as the constructor runs.
 */
#include "features/business/BusinessMetaView.h"

#include "features/business/BusinessLook.h"

#include "session/Network.h"
#include "platform/image/RemoteImage.h"
#include "ui-kit/KitButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace business_look;

BusinessMetaView::BusinessMetaView(const Business::Micro &business, Network &network, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Without a picture address no widget is made and picture_ stays null, so the names move to
    // the left edge. The symbol is for an address that has not loaded.
    if (business.profilePicURL) {
        picture_ = circlePicture(business.profilePicURL, pictureSide,
                                 symbol(QStringLiteral("building.2.crop.circle.fill"), pictureSide));
        row->addWidget(picture_, 0, Qt::AlignVCenter);
    }
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    displayName_ = text(QString::fromStdString(business.displayName), kerned(TextStyle::title, FontWeight::regular),
                        app_palette::hierarchyHigh());
    // The label and the website button exist even when their values are absent, with empty text,
    // so the accessors can return references.
    legalName_ = text(QString::fromStdString(business.legalName.value_or(std::string())),
                      kerned(TextStyle::headline, FontWeight::regular), app_palette::hierarchyLow());
    website_ = new KitButton(linkStyle(std::nullopt));
    website_->setText(QString::fromStdString(business.websiteURL.value_or(std::string())));
    website_->setFont(kerned(TextStyle::body, FontWeight::regular));
    website_->setCursor(Qt::PointingHandCursor);
    // The address is parsed once and captured by value. A text that does not parse still shows on
    // the button, but a click on it does nothing.
    connect(website_, &KitButton::clicked, this, [network = QPointer(&network), url = websiteURL(business.websiteURL)] {
        // Only http and https pages open; the overlay refuses every other scheme.
        if (network && url)
            network->showURLOverlay(*url);
    });
    names->addWidget(displayName_);
    names->addWidget(legalName_);
    names->addWidget(website_, 0, Qt::AlignLeft);
    row->addLayout(names);
    row->addStretch(1);
}

#include "moc_BusinessMetaView.cpp"
