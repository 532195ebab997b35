#pragma once

#include <QByteArray>
#include <QtGlobal>

// True when the application runs in preview mode (PELMOX_PREVIEW=1): screens show sample records
// instead of calling the service.
inline bool isPreviewMode()
{
    return qgetenv("PELMOX_PREVIEW") == "1";
}
