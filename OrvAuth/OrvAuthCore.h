#pragma once

#include "OrvCore/OrvCore.h"

class InterfaceEngine;

// The signed-in user's own record, as the client packages read it.
class PersonalUserRepresentable {
public:
    virtual ~PersonalUserRepresentable() = default;
    virtual bool hasAcceptedTermsAndConditions() const = 0;
    virtual bool hasAcceptedPrivacyPolicy() const = 0;
};

// The account service: the service configuration plus the session the client packages read.
class OrvAuthCore : public OrvCore {
public:
    // The signed-in user, or null while nobody is signed in.
    virtual const PersonalUserRepresentable *user() const = 0;
    // The application's interface engine; null once it is gone.
    virtual InterfaceEngine *interface() const = 0;
    virtual void startGreetFlow() = 0;

    // True while a signed-in user has not accepted both the privacy policy and the terms.
    bool complianceRequired() const
    {
        const auto *u = user();
        return u && !(u->hasAcceptedPrivacyPolicy() && u->hasAcceptedTermsAndConditions());
    }
};
