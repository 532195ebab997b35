/*
 * Defines the log category that the settings wrapper's errors go to.
 */
#include "foundation/Persisted.h"

Q_LOGGING_CATEGORY(persistedLog, "PersistedPropertyWrapper")
