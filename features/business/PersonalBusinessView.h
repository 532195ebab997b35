#pragma once

#include "features/business/SchemePage.h"

#include "session/EngineViewModes.h"

class Network;

// A member's dashboard of a business: the bar with the storage the business uses ("<size> Used") and
// "Edit Business", above the business page's body without its top padding. "Loading" until the record
// arrives; a failed load shows the failure with a retry.
class PersonalBusinessView : public SchemePage {
    Q_OBJECT
public:
    PersonalBusinessView(engine::Loader<Business::Personal> loader, Network &network, QWidget *parent = nullptr);

    const engine::Loader<Business::Personal> &loader() const { return loader_; }

    // The bar's storage text for a business.
    static QString storageText(const Business::Personal &business);

private:
    engine::Loader<Business::Personal> loader_;
};
