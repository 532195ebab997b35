#pragma once

#include "ui-kit/KitButton.h"

#include <functional>

// What the user chose with a media selection button.
enum class MediaSelectionCompletionType { files };

// The picture-selection button of the profile and business forms: its content is the label, and
// every press calls the completion with files (which then asks the interface for a file picker).
class MediaSelectionMenu : public KitButton {
    Q_OBJECT
public:
    using Completion = std::function<void(MediaSelectionCompletionType)>;

    MediaSelectionMenu(Completion completionType, QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return content_; }

    QSize sizeHint() const override;

private:
    Completion completionType_;
    QWidget *content_;
};
