#pragma once

#include "service/account/OrvAuthUserRepresentable.h"

#include "records/client/RelationshipStatus.h"

#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/RecordEquality.h"
#include "foundation/coding/Uuid.h"

#include <optional>
#include <string>

// Sample user records for previews: the account package's user roles with nothing of the application's records.
struct OrvAuthUserPreview {
    // A user's public summary.
    struct AuthUserMicro {
        std::optional<Uuid> id{};
        std::optional<std::string> name{};
        std::string username{};
    };

    // A user's public record; its identity is its summary's.
    struct AuthUserGlobal {
        std::optional<RelationshipStatus> relationship{};
        AuthUserMicro micro{};

        const std::optional<Uuid> &id() const { return micro.id; }
    };

    // The signed-in user's own record; its identity is that of the summary inside `global`.
    struct AuthUserPersonal {
        bool hasAcceptedTermsAndConditions = false;
        bool hasAcceptedPrivacyPolicy = false;
        std::optional<std::string> email{};
        std::optional<std::string> token{};
        AuthUserGlobal global{};

        const std::optional<Uuid> &id() const { return global.id(); }
    };

    // The bodies of an account update and an account creation: no fields, any JSON reads as one, written as {}.
    struct AuthUserPut {};
    struct AuthUserCreate {};

    using Micro = AuthUserMicro;
    using Global = AuthUserGlobal;
    using Personal = AuthUserPersonal;
    using Put = AuthUserPut;
    using Create = AuthUserCreate;
};

PELMOX_JSON_DECLARE(OrvAuthUserPreview::AuthUserMicro)
PELMOX_RECORD_EQUALITY(OrvAuthUserPreview::AuthUserMicro, id, name, username)
PELMOX_JSON_DECLARE(OrvAuthUserPreview::AuthUserGlobal)
PELMOX_RECORD_EQUALITY(OrvAuthUserPreview::AuthUserGlobal, relationship, micro)
PELMOX_JSON_DECLARE(OrvAuthUserPreview::AuthUserPersonal)
PELMOX_RECORD_EQUALITY(OrvAuthUserPreview::AuthUserPersonal, hasAcceptedTermsAndConditions, hasAcceptedPrivacyPolicy,
                       email, token, global)
PELMOX_JSON_EMPTY(OrvAuthUserPreview::AuthUserPut)
PELMOX_JSON_EMPTY(OrvAuthUserPreview::AuthUserCreate)

static_assert(OrvAuthUserRepresentable<OrvAuthUserPreview>);
