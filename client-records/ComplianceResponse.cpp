/*
 * Builds a fixed compliance record from two document addresses, a title and a date.
 */
#include "client-records/ComplianceResponse.h"

ComplianceResponse ComplianceResponse::skeleton()
{
    return {"https://content.pelmox.com/legal/terms-and-conditions.pdf", "https://pelmox.com/legal/terms",
            "Terms and Conditions", "January 15, 2024"};
}
