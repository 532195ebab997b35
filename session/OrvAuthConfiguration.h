#pragma once

#include "records/User.h"

#include "service/account/OrvAuthUserRepresentable.h"

// The application's user record types, as the account service binds them.
struct OrvAuthConfiguration {
    using Micro = User::Micro;
    using Global = User::Global;
    using Personal = User::Personal;
    using Put = User::PutData;
    using Create = User::CreateData;
};
static_assert(OrvAuthUserRepresentable<OrvAuthConfiguration>);
