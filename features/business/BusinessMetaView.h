#pragma once

#include "records/BusinessMicro.h"

#include <QWidget>

class KitButton;
class Network;
class QLabel;
namespace imaging {
class RemoteImage;
}

// The header of a business page: the picture (when the business has one), the display and legal
// names and the website button, which opens an http(s) website in the in-app browser.
class BusinessMetaView : public QWidget {
    Q_OBJECT
public:
    static constexpr int pictureSide = 60;

    BusinessMetaView(const Business::Micro &business, Network &network, QWidget *parent = nullptr);

    // Null when the business has no picture.
    imaging::RemoteImage *picture() const { return picture_; }
    QLabel &displayName() const { return *displayName_; }
    QLabel &legalName() const { return *legalName_; }
    KitButton &websiteButton() const { return *website_; }

private:
    imaging::RemoteImage *picture_ = nullptr;
    QLabel *displayName_;
    QLabel *legalName_;
    KitButton *website_;
};
