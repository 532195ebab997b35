/*
 * Defines the JSON coding of the sample user records that have fields, each nested record before
 * the one holding it.
 */
#include "service/account/OrvAuthUserPreview.h"

#include "foundation/coding/JsonCoding.h"

PELMOX_JSON_RECORD(OrvAuthUserPreview::AuthUserMicro, id, name, username)
PELMOX_JSON_RECORD(OrvAuthUserPreview::AuthUserGlobal, relationship, micro)
PELMOX_JSON_RECORD(OrvAuthUserPreview::AuthUserPersonal, hasAcceptedTermsAndConditions, hasAcceptedPrivacyPolicy, email,
                   token, global)
