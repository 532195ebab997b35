#include "client-records/News.h"

#include "OrvCore/UrmCore/JsonCoding.h"

PELMOX_JSON_RECORD(News::Global, id, publishDate, headline, source, url, summary, related, imageURL, lang, hasPaywall)
