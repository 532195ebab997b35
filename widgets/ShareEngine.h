#pragma once

#include "widgets/ShareItem.h"

#include "foundation/NotificationItem.h"
#include "service/media/FilePickerEvent.h"

#include <vector>

// What the shared views ask of the application's engine (the views cannot name it: the application
// links them).
class ShareEngine {
public:
    virtual ~ShareEngine() = default;

    // Hands the items to the share menu on a later turn of the main thread.
    virtual void share(std::vector<ShareItem> items) = 0;
    // Presents the file picker for the request; its completion runs only when the user chose.
    virtual void setFilePicker(FilePickerEvent event) = 0;
    // Shows the banner; callable from any thread.
    virtual void notify(NotificationItem item) = 0;
};
