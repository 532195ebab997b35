#pragma once

#include "service/account/PersonalUserRepresentable.h"

#include "records/client/UserRepresentable.h"

#include <utility>

// Presents a personal user record to the account service as its signed-in user.
template <UrmAuth::PersonalUserRepresentable Personal>
class PersonalUserRecord final : public PersonalUserRepresentable {
public:
    explicit PersonalUserRecord(Personal record) : record_(std::move(record)) {}

    const Personal &record() const { return record_; }

    bool hasAcceptedTermsAndConditions() const override { return record_.hasAcceptedTermsAndConditions; }
    bool hasAcceptedPrivacyPolicy() const override { return record_.hasAcceptedPrivacyPolicy; }

private:
    Personal record_;
};
