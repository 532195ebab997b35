/*
 * Defines the JSON coding of one news article's ten fields.
 */
#include "records/client/News.h"

#include "foundation/coding/JsonCoding.h"

PELMOX_JSON_RECORD(News::Global, id, publishDate, headline, source, url, summary, related, imageURL, lang, hasPaywall)
