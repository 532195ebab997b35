#include "widgets/DateTimeZoneEdit.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>

#include <algorithm>

namespace {

constexpr qint64 secondsPerDay = 24 * 60 * 60;

} // namespace

DateTimeZoneEdit::DateTimeZoneEdit(QDateTime instant, QWidget *parent)
    : QWidget(parent), instant_(instant.toUTC()), field_(new QDateTimeEdit(this))
{
    // The field holds the wall time as if it were UTC, so that Qt applies no zone of its own.
    field_->setTimeSpec(Qt::UTC);
    field_->setDisplayFormat(QStringLiteral("d MMM yyyy  HH:mm"));
    field_->setCalendarPopup(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field_);
    connect(field_, &QDateTimeEdit::dateTimeChanged, this, &DateTimeZoneEdit::edited);
    show(instant_);
}

QDateTime DateTimeZoneEdit::instantOf(QDate date, QTime time, const QTimeZone &zone)
{
    const QDateTime wall(date, QTime(time.hour(), time.minute()), Qt::UTC);
    // The offsets in force a day before and a day after: a wall time near a transition is one of them.
    const int before = zone.offsetFromUtc(wall.addSecs(-secondsPerDay));
    const int after = zone.offsetFromUtc(wall.addSecs(secondsPerDay));
    std::vector<QDateTime> valid;
    for (const int offset : {before, after}) {
        const QDateTime candidate = wall.addSecs(-offset);
        if (zone.offsetFromUtc(candidate) == offset)
            valid.push_back(candidate);
    }
    if (valid.empty()) // in a gap: read with the offset before it, which moves it forward by the gap
        return wall.addSecs(-before);
    return *std::min_element(valid.begin(), valid.end());
}

void DateTimeZoneEdit::setInstant(const QDateTime &instant)
{
    instant_ = instant.toUTC();
    show(instant_);
}

void DateTimeZoneEdit::setTimeZone(std::optional<QTimeZone> zone)
{
    zone_ = std::move(zone);
    show(instant_);
}

QTimeZone DateTimeZoneEdit::zone() const
{
    return zone_ && zone_->isValid() ? *zone_ : QTimeZone::systemTimeZone();
}

void DateTimeZoneEdit::show(const QDateTime &instant)
{
    const QDateTime local = instant.toTimeZone(zone());
    showing_ = true;
    field_->setDateTime(QDateTime(local.date(), local.time(), Qt::UTC));
    showing_ = false;
}

void DateTimeZoneEdit::edited(const QDateTime &wall)
{
    if (showing_)
        return;
    const QDateTime instant = instantOf(wall.date(), wall.time(), zone());
    if (instant == instant_)
        return;
    instant_ = instant;
    show(instant_); // a time in a gap shows where it moved
    Q_EMIT instantEdited(instant_);
}

#include "moc_DateTimeZoneEdit.cpp"
