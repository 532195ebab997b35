#pragma once

#include <QString>
#include <QUrl>

// The maker's public website and support address, which the account screens link to.
namespace website {

inline constexpr const char *origin = "https://pelmox.com";
inline constexpr const char *supportAddress = "support@pelmox.com";

// The website's page at path ("/help", "/privacy", "/terms").
inline QUrl page(const QString &path)
{
    return QUrl(QString::fromLatin1(origin) + path, QUrl::StrictMode);
}

inline QUrl supportMail()
{
    return QUrl(QStringLiteral("mailto:") + QString::fromLatin1(supportAddress), QUrl::StrictMode);
}

} // namespace website
