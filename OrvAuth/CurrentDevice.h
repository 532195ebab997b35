#pragma once

#include "client-records/UserRepresentable.h"

#include "OrvCore/UrmCore/JsonCoding.h"

#include <QString>

#include <concepts>
#include <exception>
#include <optional>

// A device record that also has the stored form of the "CurrentDevice" file.
template <class T>
concept StorableDevice = UrmAuth::AuthDeviceGlobalRepresentable<T> && requires(const T &device, const Json &j) {
    { device.storedJson() } -> std::same_as<Json>;
    { T::fromStoredJson(j) } -> std::same_as<T>;
};

// The service's record of this installation, kept in the file "CurrentDevice" of the application's
// data folder. The file is replaced atomically; a missing or damaged file reads as absent.
class CurrentDeviceFile {
public:
    static QString documentsDirectory();
    static QString currentDeviceURL();
    // The file's JSON; absent (with a log line when the file exists) when it cannot be read.
    static std::optional<Json> read();
    // False, with a log line, when the file could not be written; the old file is then untouched.
    static bool write(const Json &stored);
    // The running system's name and version.
    static QString currentOSVersion();

    // Logs a stored record that does not decode.
    static void reportDamaged(const std::exception &error);
};

template <StorableDevice Device>
std::optional<Device> currentDevice()
{
    const std::optional<Json> stored = CurrentDeviceFile::read();
    if (!stored)
        return std::nullopt;
    try {
        return Device::fromStoredJson(*stored);
    } catch (const std::exception &e) {
        CurrentDeviceFile::reportDamaged(e);
        return std::nullopt;
    }
}

template <StorableDevice Device>
bool saveAsCurrent(const Device &device)
{
    return CurrentDeviceFile::write(device.storedJson());
}
