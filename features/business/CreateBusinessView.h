#pragma once

#include "features/business/SchemePage.h"

#include "records/Business.h"

#include <QImage>

#include <optional>

class Engine;
class KitButton;
class Network;
class QLineEdit;
class QPlainTextEdit;
class SelectLocationView;

// The form on which a user applies for a new business: picture, display, legal and website names, map
// position, address and description. Submitting checks the entries, asks to confirm, uploads the picture as
// JPEG and sends the application; the page closes once the service has taken it, and otherwise keeps every
// entry. Submit waits while the picture uploads or the application is sent. A change of colour scheme
// makes the controls anew from the entries.
class CreateBusinessView : public SchemePage {
    Q_OBJECT
public:
    static constexpr int pictureSide = 63;
    static constexpr int minimumDisplayNameLength = 4; // user-perceived characters

    CreateBusinessView(Network &network, Engine &engine, QWidget *parent = nullptr);

    // The first entry problem, in the order the form checks them; none when the entries may be sent.
    static std::optional<QString> problem(const Business::CreateData &data, bool hasPicture);

    const Business::CreateData &createData() const { return createData_; }
    const std::optional<QImage> &profilePic() const { return profilePic_; }
    bool isBusy() const { return busy_; }

    KitButton &pictureButton() const { return *pictureButton_; }
    QLineEdit &displayNameField() const { return *displayName_; }
    QLineEdit &legalNameField() const { return *legalName_; }
    QLineEdit &websiteField() const { return *website_; }
    SelectLocationView &locationPicker() const { return *location_; }
    QPlainTextEdit &addressEditor() const { return *address_; }
    QPlainTextEdit &descriptionEditor() const { return *description_; }
    KitButton &submitButton() const { return *submit_; }

private:
    // The controls, made from the entries.
    QWidget *makeForm();
    void choosePicture();
    void showPicture();
    void submit();
    void confirmed();
    void closeToast();
    void setBusy(bool busy);

    Network &network_;
    Engine &engine_;
    Business::CreateData createData_;
    std::optional<QImage> profilePic_;
    bool busy_ = false;
    KitButton *pictureButton_;
    QWidget *pictureLabel_;
    QLineEdit *displayName_;
    QLineEdit *legalName_;
    QLineEdit *website_;
    SelectLocationView *location_;
    QPlainTextEdit *address_;
    QPlainTextEdit *description_;
    KitButton *submit_;
};
