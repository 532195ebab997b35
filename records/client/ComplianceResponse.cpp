/*
 * Builds the fixed sample document, its four texts in member order, and defines the JSON coding of
 * the record.
 */
#include "records/client/ComplianceResponse.h"

#include "foundation/coding/JsonCoding.h"

ComplianceResponse ComplianceResponse::skeleton()
{
    return {"https://content.pelmox.com/legal/terms-and-conditions.pdf", "https://pelmox.com/legal/terms",
            "Terms and Conditions", "January 15, 2024"};
}

PELMOX_JSON_RECORD(ComplianceResponse, pdfURL, webURL, title, effectiveDate)
