#pragma once

#include "OrvCore/UrmCore/Uuid.h"

#include <QString>

// Where the studio keeps its files, all inside the application's own data folder.
namespace studio {

// "<data>/<localID>": the import folder of one model selection.
QString importParentFolder(const Uuid &localID);
// "<data>/<localID>/model": the copies of the picked files, the folder that becomes the package.
QString importModelFolder(const Uuid &localID);
// "<data>/sellerModels": the packages.
QString workFolder();

// Copies a file or a folder (with everything inside) to destination, replacing what was there only once the copy
// is complete. Returns why it failed, empty on success; a failure leaves the destination as it was.
QString copyReplacing(const QString &source, const QString &destination);

} // namespace studio
