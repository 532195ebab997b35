#include "records/SearchResult.h"

#include "OrvCore/UrmCore/JsonCoding.h"

#include <array>

namespace {

// The JSON key of each case, in the order of the variant's alternatives.
constexpr std::array<const char *, 4> caseKeys{"user", "business", "showcase", "tourItem"};

template <std::size_t index>
void decodeCase(const Json &j, std::size_t found, SearchResult &result)
{
    if constexpr (index < caseKeys.size()) {
        if (found == index) {
            using Record = std::variant_alternative_t<index, decltype(result.value)>;
            result.value = j.get<Record>();
        } else {
            decodeCase<index + 1>(j, found, result);
        }
    }
}

} // namespace

std::optional<std::string> SearchResult::id() const
{
    const auto &recordID = std::visit([](const auto &record) -> const std::optional<Uuid> & { return record.id; }, value);
    if (!recordID)
        return std::nullopt;
    return recordID->string();
}

void to_json(Json &j, const SearchResult &value)
{
    j = Json::object();
    std::visit([&](const auto &record) { json_coding::encodeField(j, caseKeys[value.value.index()], record); },
               value.value);
}

void from_json(const Json &j, SearchResult &value)
{
    if (!j.is_object())
        throw DecodingError("expected an object for SearchResult");
    // The first case key in the object's own order decides; the others are not read.
    for (const auto &[key, inner] : j.items()) {
        for (std::size_t i = 0; i < caseKeys.size(); ++i) {
            if (key == caseKeys[i]) {
                decodeCase<0>(inner, i, value);
                return;
            }
        }
    }
    throw DecodingError("Unabled to decode enum.");
}
