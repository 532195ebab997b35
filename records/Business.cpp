#include "records/Business.h"

namespace Business {

Global Personal::global() const
{
    Global result{micro, {}, showcases.value_or(std::vector<Showcase::Global>{})};
    result.team.reserve(team.size());
    for (const auto &member : team)
        result.team.push_back(member.global);
    return result;
}

} // namespace Business
