#pragma once

#include "service/account/InterfaceEngine.h"

// The interface side of the media stack: an interface engine, whose colour set the upload rows and the uploads
// overlay draw with. It adds nothing the stack reads.
using OrvMediaInterface = InterfaceEngine;
