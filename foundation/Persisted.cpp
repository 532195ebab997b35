#include "OrvCore/Persisted.h"

Q_LOGGING_CATEGORY(persistedLog, "PersistedPropertyWrapper")
