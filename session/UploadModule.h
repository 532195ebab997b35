#pragma once

#include "service/media/UploadModule.h"

// The application's upload batches are the media stack's.
using UploadModule = OrvMedia::UploadModule;
