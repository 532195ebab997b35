#pragma once

#include "records/client/UserRepresentable.h"

#include "foundation/coding/JsonCodingFwd.h"

// Binds the user record types of one application: a conforming type names them as Micro, Global,
// Personal, Put (the account update body) and Create (the sign-up body).
template <class T>
concept OrvAuthUserRepresentable = UrmAuth::MicroUserRepresentable<typename T::Micro> && UrmAuth::
    GlobalUserRepresentable<typename T::Global> && UrmAuth::PersonalUserRepresentable<
        typename T::Personal> && json_coding::Codable<typename T::Put> && json_coding::Codable<typename T::Create>;
