#pragma once

#include "widgets/ShareItem.h"

#include <QMenu>

#include <vector>

// The share picker: copy link or text, copy image, save image as, open in browser, e-mail.
class ShareMenu : public QMenu {
    Q_OBJECT
public:
    explicit ShareMenu(const std::vector<ShareItem> &items, QWidget *parent = nullptr);

private:
    void addTextActions(const QString &text, const QUrl &url);
    void addImageActions(const QImage &image);
};
