#pragma once

#include <QString>

// Makes the folder at path with any missing parents. A folder already there is left as it is; any
// other item there (a regular file, a link to one) is a failure. Returns why it failed; empty on success.
QString createDirectoryIfMissing(const QString &path);
