#pragma once

// The signed-in user's own record, as the client packages read it.
class PersonalUserRepresentable {
public:
    virtual ~PersonalUserRepresentable() = default;
    virtual bool hasAcceptedTermsAndConditions() const = 0;
    virtual bool hasAcceptedPrivacyPolicy() const = 0;
};
