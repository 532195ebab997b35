#include "scene/VectorCoding.h"

#include "foundation/coding/JsonCoding.h"

#include <cmath>
#include <limits>

namespace vector_coding {

namespace {

constexpr const char *keys[] = {"x", "y", "z", "w"};

} // namespace

Json encode(const float *components, std::size_t count)
{
    Json j = Json::object();
    for (std::size_t i = 0; i < count; ++i)
        json_coding::encodeField(j, keys[i], components[i]);
    return j;
}

void decode(const Json &j, float *components, std::size_t count)
{
    if (!j.is_object())
        throw DecodingError(count == 3 ? "expected an object for a 3-component vector"
                                       : "expected an object for a 4-component vector");
    for (std::size_t i = 0; i < count; ++i) {
        double value = 0;
        json_coding::decodeField(j, keys[i], value);
        if (std::abs(value) > double(std::numeric_limits<float>::max()))
            throw DecodingError(std::string("number out of single-precision range for \"") + keys[i] + "\"");
        components[i] = static_cast<float>(value);
    }
}

} // namespace vector_coding
