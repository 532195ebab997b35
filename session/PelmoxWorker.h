#pragma once

#include "service/media/TransferJob.h"

// The application's background jobs shown in progress rows (uploads and compressions) are transfer jobs.
using PelmoxWorker = TransferJob;
