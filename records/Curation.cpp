#include "records/Curation.h"

#include "OrvCore/UrmCore/JsonCoding.h"

namespace Curation {

PELMOX_JSON_RECORD(Global, announcements, dailyShowcase, news, showcases, businesses)

} // namespace Curation
