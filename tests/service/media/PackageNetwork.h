#pragma once

#include "service/media/OrvMediaCore.h"
#include "service/account/OrvInterfacePreview.h"
#include "service/account/OrvNetworkPreview.h"
#include "platform/http/HttpTransport.h"

// The media package's network side over the preview stand-ins, aimed at a service origin (the test service's).
class PackageNetwork : public OrvNetworkPreview, public OrvMediaCore {
public:
    PackageNetwork(OrvInterfacePreview &interface, QString origin)
        : OrvNetworkPreview(&interface, http::Transport::manager()), origin_(std::move(origin))
    {
    }
    QString baseURL() const override { return origin_; }
    OrvAuthCore &account() override { return *this; }

private:
    QString origin_;
};
