/*
 * Defines the JSON coding of the showcase summary, with its business nested; the values of
 * schema() and metadata() are not coded.
 */
#include "records/ShowcaseMicro.h"

#include "foundation/coding/JsonCoding.h"

namespace Showcase {

PELMOX_JSON_RECORD(Micro, id, title, description, websiteURL, coordinates, imageURLs, business, sqft, beds, baths,
                   floors, garages, length, depth, height, tags, published, modelURL, pdfURL, featuredImageURL,
                   createdDate, editedDate)

} // namespace Showcase
