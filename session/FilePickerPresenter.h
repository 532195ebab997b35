#pragma once

#include "service/media/FilePickerEvent.h"

class QFileDialog;
class QWidget;

// Shows the open dialog for a file-picker request: one free-standing dialog per request, each
// reporting to its own completion; cancelling calls nothing.
class FilePickerPresenter {
public:
    // Returns the dialog shown, or null for a none event. The dialog deletes itself when closed.
    static QFileDialog *present(const FilePickerEvent &event, QWidget *parent = nullptr);
};
