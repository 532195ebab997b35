/*
 * Holds the interface behaviour shared by the engines: timed notifications and toasts, web pages,
 * back navigation and clearing the cache. What is shown is changed through the virtual setters,
 * which a subclass stores. notify and toast post their work to the main thread, where serial
 * numbers tie each dismissal timer to the item that started it. Failures in the other methods are
 * shown to the user through these two.
 */
#include "service/account/InterfaceEngine.h"

#include "platform/http/WebUrl.h"
#include "platform/runtime/ConsoleLog.h"
#include "platform/runtime/MainThread.h"
#include "ui-kit/AppPalette.h"
#include "ui-kit/Palette.h"

#include <QDir>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

ColorSet ColorSet::ofAppPalette(ColorScheme scheme)
{
    // The values are positional, so their order must follow ColorSet. The first six depend on the
    // scheme; the rest are given without it. The translucent black has an alpha of 0.3 * 255 + 0.5
    // = 77, the half serving to round.
    return ColorSet{app_palette::bgOn().resolved(scheme),
                    app_palette::bgOff().resolved(scheme),
                    app_palette::hierarchyHigh().resolved(scheme),
                    app_palette::hierarchyMedium().resolved(scheme),
                    app_palette::hierarchyLow().resolved(scheme),
                    app_palette::blueAccent().resolved(scheme),
                    QColor(Qt::yellow),
                    palette::dreamRed(),
                    palette::dreamGreen(),
                    QColor(0, 0, 0, int(0.3 * 255 + 0.5)),
                    QColor(Qt::white)};
}

QString InterfaceEngine::cachesFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

void InterfaceEngine::showWebPage(const QUrl &url)
{
    // Refused addresses end in a notification, and the overlay already shown stays as it is.
    if (!http::isWebURL(url)) {
        notify(refusedWebPage(url));
        return;
    }
    setOverlayView(std::make_shared<OverlayViewMode>(OverlayViewMode::Kind::website, url));
}

NotificationItem InterfaceEngine::refusedWebPage(const QUrl &url)
{
    // The scheme names what was refused: the whole address may be a script or a long data block.
    const QString scheme = url.scheme();
    // An address without a scheme gets the shorter sentence; "ftp" gives "not ftp: addresses".
    const QString message = scheme.isEmpty()
                                ? tr("Only web pages (http and https) open here.")
                                : tr("Only web pages (http and https) open here, not %1: addresses.").arg(scheme);
    return NotificationItem{tr("Page Not Opened"),
                            message,
                            QStringLiteral("exclamationmark.triangle.fill"),
                            std::nullopt,
                            NotificationItem::NotificationType::warning,
                            {}};
}

void InterfaceEngine::notify(NotificationItem item)
{
    mainthread::post(*this, [this, item = std::move(item)]() mutable {
        // Read before the item is moved away, because the colour and the duration below still need
        // it.
        const auto type = item.notificationType;
        const auto serial = ++notificationSerial_;
        setNotification(std::move(item));
        switch (type) {
        case NotificationItem::NotificationType::success:
            setEdgeColor(colors().success);
            break;
        case NotificationItem::NotificationType::error:
            setEdgeColor(colors().error);
            break;
        case NotificationItem::NotificationType::warning:
            setEdgeColor(colors().warning);
            break;
        case NotificationItem::NotificationType::notification:
            break;
        }
        // The timer clears only its own notification. If number 2 appears while number 1 is
        // showing, the timer of 1 finds 1 != 2 and returns, and 2 keeps its full time and edge
        // colour.
        scheduler_->after(NotificationItem::duration(type), this, [this, serial] {
            if (serial != notificationSerial_)
                return;
            setNotification(std::nullopt);
            setEdgeColor(std::nullopt);
        });
    });
}

void InterfaceEngine::toast(ToastType type)
{
    // Plain items go to the other overload, which sets their timer. The other kinds get no timer
    // and stay until something replaces them.
    if (type.kind() == ToastType::Kind::toast) {
        toast(type.item());
        return;
    }
    mainthread::post(*this, [this, type = std::move(type)]() mutable {
        // Counted although no timer starts here: otherwise the pending timer of an earlier toast
        // would still match and remove this one.
        ++toastSerial_;
        setToast(std::move(type));
    });
}

void InterfaceEngine::toast(ToastItem item)
{
    mainthread::post(*this, [this, item = std::move(item)]() mutable {
        // Read before the move below. An item dismissed by hand also takes a new serial, so an
        // older timer cannot remove it.
        const bool clearsItself = !item.manualDismiss;
        const auto serial = ++toastSerial_;
        setToast(ToastType::toast(std::move(item)));
        if (!clearsItself)
            return;
        scheduler_->after(ToastItem::duration, this, [this, serial] {
            if (serial == toastSerial_)
                setToast(std::nullopt);
        });
    });
}

void InterfaceEngine::setModalPresented(bool presented)
{
    // Only false has an effect, as when a sheet is dismissed; presenting one takes a value and
    // goes through setModal.
    if (!presented)
        setModal(nullptr);
}

void InterfaceEngine::navigateBack()
{
    ++backNavigations_;
    Q_EMIT changed();
    // A page that steps back in history returns to the previous entry, while others are closed by
    // setting an absent page. goBack works on the history directly and bypasses setNavigationView,
    // so the signal above is sent before the branches.
    const NavigationPage page = navigationView();
    if (!page) {
        setNavigationView(nullptr);
    } else if (page->stepsBackInHistory()) {
        navigationHistory().goBack();
    } else {
        setNavigationView(nullptr);
    }
}

QString InterfaceEngine::removeCacheEntry(const QString &path)
{
    // With an error code, remove_all reports failure instead of throwing. A path that is already
    // gone is no error and gives the empty result that means success.
    std::error_code removal;
    // remove_all removes a link itself, never what it points to.
    std::filesystem::remove_all(path.toStdString(), removal);
    return removal ? QString::fromStdString(removal.message()) : QString();
}

// Deletes what is inside the cache folder and keeps the folder itself. A folder that does not
// exist counts as cleared.
void InterfaceEngine::clearCaches()
{
    namespace fs = std::filesystem;
    const fs::path folder = cachesFolder().toStdString();
    QString failure;

    std::error_code error;
    // Checked first and with symlink_status, which looks at the link itself: exists and the
    // iterator follow links, so the loop would empty a folder somewhere else.
    if (fs::is_symlink(fs::symlink_status(folder, error))) {
        failure = QStringLiteral("the cache folder is a link");
    } else if (fs::exists(folder, error)) {
        fs::directory_iterator it(folder, error);
        if (error)
            failure = QString::fromStdString(error.message());
        // An error from opening or advancing the iterator ends the loop, but an entry that cannot
        // be removed does not; the remaining ones are still tried.
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            const QString why = removeCacheEntry(QString::fromStdString(it->path().string()));
            // The first failure is kept for the message, and later ones do not overwrite it.
            if (!why.isEmpty() && failure.isEmpty())
                failure = QString::fromStdString(it->path().filename().string()) + QStringLiteral(": ") + why;
        }
        if (error && failure.isEmpty())
            failure = QString::fromStdString(error.message());
    }

    if (!failure.isEmpty()) {
        consoleLine(QStringLiteral("\"Failed to clear user caches with error: %1\"").arg(failure));
        toast(ToastItem{QStringLiteral("Cache Error"),
                        QStringLiteral("Unable to clear cache. ") + failure,
                        QStringLiteral("exclamationmark.triangle"),
                        {},
                        {}});
        return;
    }
    toast(ToastItem{QStringLiteral("Cleared Cache"),
                    QStringLiteral("You will have to re-download any model previously cached."),
                    QStringLiteral("checkmark.circle"),
                    {},
                    {}});
}

#include "moc_InterfaceEngine.cpp"
