#pragma once

#include "records/client/UserRepresentable.h"

#include "foundation/coding/JsonCodingFwd.h"

#include <QString>

#include <concepts>
#include <functional>
#include <optional>
#include <utility>

// A device record that also has the stored form of the "CurrentDevice" file. (decltype: Json may be
// incomplete here.)
template <class T>
concept StorableDevice = UrmAuth::AuthDeviceGlobalRepresentable<T> && std::same_as<
    decltype(std::declval<const T &>().storedJson()), Json> && requires(const Json &j)
{
    {
        T::fromStoredJson(j)
        } -> std::same_as<T>;
};

// The service's record of this installation, kept in the file "CurrentDevice" of the application's
// data folder. The file is replaced atomically; a missing or damaged file reads as absent.
class CurrentDeviceFile {
public:
    static QString documentsDirectory();
    static QString currentDeviceURL();
    // Hands the file's JSON to decode; false (with a log line when the file exists) when the file
    // cannot be read or decode throws.
    static bool read(const std::function<void(const Json &)> &decode);
    // False, with a log line, when the file could not be written; the old file is then untouched.
    static bool write(const Json &stored);
    // The running system's name and version.
    static QString currentOSVersion();
};

template <StorableDevice Device>
std::optional<Device> currentDevice()
{
    std::optional<Device> device;
    if (!CurrentDeviceFile::read([&device](const Json &stored) { device = Device::fromStoredJson(stored); }))
        return std::nullopt;
    return device;
}

template <StorableDevice Device>
bool saveAsCurrent(const Device &device)
{
    return CurrentDeviceFile::write(device.storedJson());
}
