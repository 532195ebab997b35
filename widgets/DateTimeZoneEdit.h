#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <QWidget>

#include <optional>

class QDateTimeEdit;

// Edits an instant as the wall-clock date and time (to the minute) of a time zone; without a zone,
// the computer's. A wall time the zone skips (a spring-forward gap) moves forward by the gap; one it
// repeats (a fall-back overlap) is the earlier of its two instants.
class DateTimeZoneEdit : public QWidget {
    Q_OBJECT
public:
    explicit DateTimeZoneEdit(QDateTime instant, QWidget *parent = nullptr);

    // The instant of a wall time in a zone, by the rules above.
    static QDateTime instantOf(QDate date, QTime time, const QTimeZone &zone);

    const QDateTime &instant() const { return instant_; }
    // Shows the instant; announces nothing.
    void setInstant(const QDateTime &instant);
    const std::optional<QTimeZone> &timeZone() const { return zone_; }
    // Shows the same instant in another zone; the instant does not change.
    void setTimeZone(std::optional<QTimeZone> zone);

    QDateTimeEdit *field() const { return field_; }

Q_SIGNALS:
    // The user set another wall time.
    void instantEdited(const QDateTime &instant);

private:
    QTimeZone zone() const;
    void show(const QDateTime &instant);
    void edited(const QDateTime &wall);

    QDateTime instant_;
    std::optional<QTimeZone> zone_;
    QDateTimeEdit *field_;
    bool showing_ = false;
};
