/*
 * Converts a device record to and from JSON, both in the service's form and in the stored form.
 * The two stored-form methods run the ordinary record coding and handle the user's creation date
 * apart from it.
 */
#include "records/AuthDeviceGlobal.h"

#include "foundation/coding/JsonCoding.h"

namespace {
constexpr const char *userKey = "user";
constexpr const char *createdDateKey = "createdDate";
} // namespace

AuthDeviceGlobal::AuthDeviceGlobal(User::Micro user, std::optional<Uuid> id, OperatingSystem system,
                                   std::string osVersion, std::optional<std::string> pushToken,
                                   std::vector<std::string> channels)
    : channels(std::move(channels)), id(id), osVersion(std::move(osVersion)), pushToken(std::move(pushToken)),
      system(system), user(std::move(user))
{
}

Json AuthDeviceGlobal::storedJson() const
{
    Json j = json_coding::encode(*this);
    // The encoded date is replaced by seconds: 2001-01-02 00:00:00 UTC becomes 86400. Without a
    // date the encoded form stays as it is.
    if (user.createdDate)
        j[userKey][createdDateKey] = user.createdDate->referenceSeconds();
    return j;
}

AuthDeviceGlobal AuthDeviceGlobal::fromStoredJson(const Json &stored)
{
    Json j = stored;
    std::optional<Timestamp> created;
    if (const auto user = j.find(userKey); user != j.end() && user->is_object()) {
        if (const auto date = user->find(createdDateKey); date != user->end() && !date->is_null()) {
            if (!date->is_number())
                throw DecodingError("expected seconds for the user's createdDate");
            created = Timestamp::fromReferenceSeconds(date->get<double>());
            // Taken out of the copy so that the record's decoder does not meet a number where it
            // expects the service's date form.
            user->erase(date);
        }
    }
    auto device = j.get<AuthDeviceGlobal>();
    // Restores the date read above; a missing or null one leaves the field absent.
    device.user.createdDate = created;
    return device;
}

PELMOX_JSON_RECORD(AuthDeviceGlobal, channels, id, osVersion, pushToken, system, user)
