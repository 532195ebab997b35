#pragma once

#include "session/EngineViewModes.h"

#include "widgets/loading/RecordViewBase.h"
#include "platform/image/RemoteImage.h"
#include "ui-kit/KitButton.h"
#include "widgets/SelectLocationView.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

class Engine;
class Network;

// The form on which a member edits a business's public profile: picture, display name, legal name,
// website, description and map position, written into the loaded record as they change; "Save
// Business" sends the record and opens the dashboard of the saved business. Nothing shows while the
// record loads; a failed load shows the failure with a retry. Save waits while a picture uploads.
class EditBusinessView : public RecordViewBase {
    Q_OBJECT
public:
    // Where business pages are shared.
    static constexpr const char *shareHost = "pelmox.com";

    EditBusinessView(engine::Loader<Business::Personal> loader, Network &network, Engine &engine,
                     QWidget *parent = nullptr);

    // The share address shown in an empty website field: host, "/business/", and the display name in
    // lower case with every space a hyphen.
    static QString shareAddress(const QString &displayName);

    const engine::Loader<Business::Personal> &loader() const { return loader_; }
    // Null until the record has loaded.
    QLineEdit *displayNameField() const { return displayName_; }
    QLineEdit *legalNameField() const { return legalName_; }
    QLineEdit *websiteField() const { return website_; }
    QPlainTextEdit *descriptionEditor() const { return description_; }
    SelectLocationView *locationPicker() const { return location_; }
    KitButton *pictureButton() const { return pictureButton_; }
    imaging::RemoteImage *picture() const { return picture_; }
    KitButton *saveButton() const { return save_; }
    bool isUploading() const { return uploading_; }

private:
    void refresh();
    QWidget *makeForm();
    void edit(const std::function<void(Business::Micro &)> &change);
    void choosePicture();
    void setUploading(bool uploading);
    void save();

    engine::Loader<Business::Personal> loader_;
    Network &network_;
    Engine &engine_;
    bool uploading_ = false;
    bool building_ = false;
    QPointer<QWidget> form_;
    QPointer<QLineEdit> displayName_;
    QPointer<QLineEdit> legalName_;
    QPointer<QLineEdit> website_;
    QPointer<QPlainTextEdit> description_;
    QPointer<SelectLocationView> location_;
    QPointer<KitButton> pictureButton_;
    QPointer<imaging::RemoteImage> picture_;
    QPointer<KitButton> save_;
};
