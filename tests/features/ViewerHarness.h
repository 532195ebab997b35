/*
 * Gives viewer tests a fixed showcase record, a loader to hand it to a view, and addresses on the
 * local service, on top of the network fixture.
 */
#pragma once

#include "tests/session/NetworkHarness.h"

#include "records/Showcase.h"

#include "platform/map/MapSettings.h"

#include <memory>
#include <string>

// A signed-in session against the local test service, with a showcase record to show.
class ViewerHarness : public NetworkHarness {
protected:
    // The template goes into the shared settings store during construction, before a test body can
    // create a map that reads it.
    ViewerHarness()
    {
        // Maps draw tiles of the local service (unscripted, they fail at once); nothing reaches the internet.
        SettingsStore::shared().setValue(QString::fromLatin1(geo::MapSettings::tileURLTemplateKey),
                                         (service.baseURL() + QStringLiteral("/tiles/{z}/{x}/{y}.png")).toStdString());
    }

    static constexpr const char *showcaseID = "3f2504e0-4f89-11d3-9a0c-0305e82c3301";
    // The same id as showcaseID, differing only in letter case.
    static constexpr const char *upperShowcaseID = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";

    // Returns a new record on each call, so a test can change its copy freely. Only the summary is
    // filled in here, and the half bath keeps the fraction in play.
    static Showcase::Global harbourLoft()
    {
        Showcase::Global record;
        record.micro.id = Uuid::parse(showcaseID);
        record.micro.title = "Harbour Loft";
        record.micro.description = "A bright loft over the harbour.";
        record.micro.coordinates = "40.7,-74.0";
        record.micro.beds = 2;
        record.micro.baths = 1.5;
        record.micro.business.id = Uuid::parse("6b0c1f2e-3a4d-4e5f-8a9b-0c1d2e3f4a5b");
        record.micro.business.displayName = "Harbour Homes";
        record.micro.business.legalName = "Harbour Homes Ltd";
        return record;
    }

    // Wraps a record that is already at hand; it is taken by value and moved in.
    engine::Loader<Showcase::Global> loaderOf(Showcase::Global record)
    {
        return std::make_shared<NetworkLoader<Showcase::Global>>(std::move(record));
    }

    // Turns a path such as /files/a.png into the full address on the local service, as the text
    // that records store.
    std::string served(const std::string &path) const
    {
        return service.url(QString::fromStdString(path)).toString().toStdString();
    }
};
