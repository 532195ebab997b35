/*
 * Builds a menu from the items handed to it, each adding the actions that suit its kind. Links and
 * plain strings share addTextActions, where the URL decides which entries appear, and images get
 * their own pair. The work itself is done by the functions in share. The items are not kept: each
 * action holds its own copy of what it needs.
 */
#include "widgets/ShareMenu.h"

#include "widgets/ShareActions.h"

#include "platform/http/WebUrl.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>

ShareMenu::ShareMenu(const std::vector<ShareItem> &items, QWidget *parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("shareMenu"));
    for (const ShareItem &item : items) {
        std::visit(
            [this](const auto &value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, ShareImage>)
                    addImageActions(value.image);
                else if constexpr (std::is_same_v<T, ShareURL>)
                    addTextActions(value.url.toString(), value.url);
                else
                    addTextActions(value.string, QUrl());
            },
            item);
    }
    // Every kind of item adds at least two actions, so this is reached only for an empty list.
    if (actions().isEmpty())
        addAction(tr("Nothing to share"))->setEnabled(false);
}

void ShareMenu::addTextActions(const QString &text, const QUrl &url)
{
    // A string comes with an empty URL and is offered as text, even if it reads like an address. A
    // URL with another scheme is copied as text too.
    const bool isLink = http::isWebURL(url);
    addAction(isLink ? tr("Copy Link") : tr("Copy Text"), this, [text] { share::copyText(text); });
    if (isLink)
        addAction(tr("Open in Browser"), this, [url] { share::openInBrowser(url); });
    // Opened directly, since openInBrowser refuses anything but web addresses.
    addAction(tr("E-mail…"), this, [text] { QDesktopServices::openUrl(share::emailURL(text)); });
}

void ShareMenu::addImageActions(const QImage &image)
{
    addAction(tr("Copy Image"), this, [image] { share::copyImage(image); });
    addAction(tr("Save Image As…"), this, [this, image] {
        const QString start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                              + QStringLiteral("/Pelmox.png");
        // The dialogs belong to the menu's parent, because the menu itself closes once an action
        // is triggered.
        const QString path = QFileDialog::getSaveFileName(parentWidget(), tr("Save Image"), start,
                                                          tr("Images (*.png *.jpg *.jpeg)"));
        if (path.isEmpty())
            return;
        const QString error = share::saveImage(image, path);
        if (!error.isEmpty())
            QMessageBox::warning(parentWidget(), tr("Save Image"), tr("The image could not be saved: %1").arg(error));
    });
}

#include "moc_ShareMenu.cpp"
