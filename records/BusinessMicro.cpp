/*
 * Turns a business summary into JSON text and back, giving an empty result in place of an
 * exception.
 */
#include "records/BusinessMicro.h"

#include "foundation/coding/JsonCoding.h"

namespace Business {

std::string Micro::rawValue() const
{
    try {
        return json_coding::encodeString(*this);
    } catch (const std::exception &) {
        return {};
    }
}

std::optional<Micro> Micro::fromRawValue(std::string_view bytes)
{
    try {
        return json_coding::decode<Micro>(bytes);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace Business

namespace Business {

// Equality and hashing work on this JSON, so adding or removing a name here changes which
// summaries are equal.
PELMOX_JSON_RECORD(Micro, id, displayName, websiteURL, profilePicURL, description, legalName, address, coordinates)

} // namespace Business
