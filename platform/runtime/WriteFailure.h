#pragma once

#include <QString>

class QFileDevice;

// Why a write to `file` failed, in words for people: that the disk is full when its disk has no room left (Qt
// reports a write cut short by a full disk as "Unknown error"), else the device's own reason.
QString writeFailureReason(const QFileDevice &file);
