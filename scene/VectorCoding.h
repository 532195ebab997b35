#pragma once

// Kept for records that store scene vectors; nothing in the program uses it yet.

#include "foundation/coding/JsonCodingFwd.h"

#include <glm/gtc/type_ptr.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// JSON of the scene's vectors: an object with the numbers "x", "y", "z" (and "w"), written in
// that order. Every component is required and is read in single precision; a number outside the
// single-precision range fails.
namespace vector_coding {

Json encode(const float *components, std::size_t count);
void decode(const Json &j, float *components, std::size_t count);

} // namespace vector_coding

NLOHMANN_JSON_NAMESPACE_BEGIN
template <glm::length_t L>
requires(L == 3 || L == 4) struct adl_serializer<glm::vec<L, float, glm::defaultp>> {
    template <class J>
    static void to_json(J &j, const glm::vec<L, float, glm::defaultp> &v)
    {
        j = vector_coding::encode(glm::value_ptr(v), L);
    }
    template <class J>
    static void from_json(const J &j, glm::vec<L, float, glm::defaultp> &v)
    {
        vector_coding::decode(j, glm::value_ptr(v), L);
    }
};
NLOHMANN_JSON_NAMESPACE_END
