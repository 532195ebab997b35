#pragma once

#include <QString>

// A file or folder of the resources the build generates (the default sky, the studio backdrop, the
// sample loft package), by its path under the resource folder: found beside the application in the
// build tree, in the installed tree, else in the build tree this binary was built in. The path where
// it would be when it is nowhere.
QString generatedResource(const QString &relative);
