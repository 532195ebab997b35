#pragma once

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"

#include <string>

// One legal document (the terms and conditions or the privacy policy) as the service publishes it.
// The addresses and the date are display texts; the record never parses them.
struct ComplianceResponse {
    std::string pdfURL{};
    std::string webURL{};
    std::string title{};
    std::string effectiveDate{};

    // Stand-in content shown, redacted, while the real document loads.
    static ComplianceResponse skeleton();
};
PELMOX_JSON_DECLARE(ComplianceResponse)
PELMOX_RECORD_EQUALITY(ComplianceResponse, pdfURL, webURL, title, effectiveDate)
