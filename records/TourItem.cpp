/*
 * Codes a tour stop through one field list that both directions share, so keys and members cannot
 * drift apart between writing and reading. Encoding passes a const stop and heeds the nullable
 * mark; decoding passes a mutable one and ignores it. The local image is not in the list and so
 * never reaches JSON.
 */
#include "records/TourItem.h"

#include "foundation/coding/JsonCoding.h"

namespace {

template <class T>
void encodeOrNull(Json &j, const char *key, const std::optional<T> &value)
{
    if (value)
        json_coding::encodeField(j, key, *value);
    else
        j[key] = nullptr;
}

// Visits every coded field with its key, in declaration order; `nullable` marks the keys written
// as null when absent.
template <class Record, class Visit>
void forEachCodedField(Record &r, Visit &&visit)
{
    constexpr bool nullable = true;
    // A new coded field must be added here, or it is silently skipped both ways.
    visit("id", r.id, nullable);
    visit("showcase", r.showcase, nullable);
    visit("camPosition", r.camPosition, false);
    visit("camOrientation", r.camOrientation, false);
    visit("camPov", r.camPov, false);
    visit("title", r.title, false);
    visit("description", r.description, false);
    visit("imageURL", r.imageURL, nullable);
    visit("exposureOffset", r.exposureOffset, nullable);
    visit("enableDepthOfField", r.enableDepthOfField, false);
    visit("aperture", r.aperture, false);
    visit("focusDistance", r.focusDistance, false);
    visit("duration", r.duration, false);
    visit("sunAzimuth", r.sunAzimuth, false);
    visit("sunAltitude", r.sunAltitude, false);
    visit("sunIntensity", r.sunIntensity, false);
    visit("lightingEnvironmentIntensity", r.lightingEnvironmentIntensity, false);
    visit("shadowRadius", r.shadowRadius, false);
    visit("shadowOpacity", r.shadowOpacity, false);
    visit("skyboxBackgroundImageURL", r.skyboxBackgroundImageURL, false);
    visit("skyboxLightingEnvironmentImageURL", r.skyboxLightingEnvironmentImageURL, false);
}

} // namespace

void to_json(Json &j, const TourItem &value)
{
    j = Json::object();
    forEachCodedField(value, [&j](const char *key, const auto &field, bool nullable) {
        // The compile-time test is needed because encodeOrNull accepts only optionals, while
        // fields such as camPov are plain values. The nullable mark is a run-time argument, hence
        // the inner `if`: an absent imageURL becomes null, but an absent aperture goes on to
        // encodeField.
        if constexpr (json_coding::IsOptional<std::decay_t<decltype(field)>>::value) {
            if (nullable) {
                encodeOrNull(j, key, field);
                return;
            }
        }
        json_coding::encodeField(j, key, field);
    });
}

void from_json(const Json &j, TourItem &value)
{
    if (!j.is_object())
        throw DecodingError("expected an object for TourItem");
    forEachCodedField(value, [&j](const char *key, auto &field, bool) { json_coding::decodeField(j, key, field); });
    // The field list does not cover the image, so a reused stop would otherwise keep the snapshot
    // of its former content.
    value.localImage.reset();
}
