#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

// A diagnostic report the system collected about this program (crashes, hangs), as JSON.
struct DiagnosticPayload {
    QString description;
    QByteArray json;
};

// Delivers diagnostic reports as the system produces them. Linux produces none.
class DiagnosticsSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The source of the platform the program runs on.
    static std::unique_ptr<DiagnosticsSource> platformSource();

Q_SIGNALS:
    void payloadsReceived(const QList<DiagnosticPayload> &payloads);
};
