#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class SettingsStore;

// The service's origin (scheme, host, port). Only https is accepted, and http on a loopback host for
// development and tests. Credentials and the bearer token are sent to this origin only.
class ServiceOrigin {
public:
    static constexpr const char *environmentVariable = "PELMOX_BASE_URL";
    static constexpr const char *settingKey = "service/baseURL";

    struct Resolution;

    // From PELMOX_BASE_URL, else the setting service/baseURL.
    static Resolution resolve(const SettingsStore &settings);
    static std::optional<ServiceOrigin> parse(const QString &text);

    // Scheme and authority without a trailing slash, e.g. https://api.example.com
    QString baseURL() const;
    QString host() const { return url_.host(); }
    bool contains(const QUrl &url) const;

private:
    explicit ServiceOrigin(QUrl url) : url_(std::move(url)) {}
    QUrl url_;
};

struct ServiceOrigin::Resolution {
    std::optional<ServiceOrigin> origin;
    QString problem; // why there is none; names the setting
};
