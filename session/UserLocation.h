#pragma once

#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

// The user's location, asked of a position source on demand. No source, no permission or no fix are
// normal states: the location simply stays unknown. Lives on the main thread.
class UserLocation : public QObject {
    Q_OBJECT
public:
    // Makes the position source; null when the system has none. The system's default source unless set.
    using SourceFactory = std::function<QGeoPositionInfoSource *(QObject *parent)>;

    explicit UserLocation(QObject *parent = nullptr);

    const std::optional<QGeoPositionInfo> &position() const { return position_; }
    const std::optional<QGeoCoordinate> &coordinates() const { return coordinates_; }

    // Replaces the position source and asks it for the location; its last known one comes first, on a
    // later turn of the main thread.
    void request();
    QGeoPositionInfoSource *source() const { return source_; }
    void setSourceFactory(SourceFactory factory) { sourceFactory_ = std::move(factory); }

Q_SIGNALS:
    // Before the source or the location changes.
    void changed();

private:
    void update(const QGeoPositionInfo &info);

    SourceFactory sourceFactory_;
    QPointer<QGeoPositionInfoSource> source_;
    std::optional<QGeoPositionInfo> position_;
    std::optional<QGeoCoordinate> coordinates_;
};
