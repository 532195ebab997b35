#pragma once

#include "service/OrvCore.h"

#include <QString>

// What a user is told when a service request failed: a plain sentence for what went wrong (no
// connection, a status the service answered, a reply that could not be read), never a code alone.
QString requestFailureMessage(const RequestError &error);
