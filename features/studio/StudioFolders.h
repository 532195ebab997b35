#pragma once

#include "platform/archive/TaskControl.h"

#include "foundation/coding/Uuid.h"

#include <QString>

#include <optional>

// Where the studio keeps its files, all inside the application's own data folder.
namespace studio {

// "<data>/<localID>": the import folder of one model selection.
QString importParentFolder(const Uuid &localID);
// "<data>/<localID>/model": the copies of the picked files, the folder that becomes the package.
QString importModelFolder(const Uuid &localID);
// "<data>/sellerModels": the packages.
QString workFolder();

// Why a copy did not happen.
struct CopyFailure {
    QString message;
    bool cancelled = false;
};

// Copies a file or a folder (with everything inside) to destination, replacing what was there only once the copy
// is complete, reporting progress by bytes and stopping when asked. The copy is made in a hidden folder beside the
// destination's folder, so an unfinished copy is never inside it; a failed or stopped copy leaves nothing behind
// and the destination as it was.
std::optional<CopyFailure> copyReplacing(const QString &source, const QString &destination,
                                         const archive::TaskControl &control = {});

} // namespace studio
