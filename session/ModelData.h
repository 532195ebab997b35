#pragma once

#include "scene/PelmoxMeta.h"

#include "records/TourItem.h"

#include "foundation/coding/Uuid.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Compressor;

// One model selection of the showcase studio: the work folders and files it copied, the unit and origin offset,
// and the images kept with it. Paths are local file paths.
struct ModelData {
    static constexpr const char *packageExtension = "pelmoxmodel";
    static constexpr const char *metaFileName = "units.pmeta";
    static constexpr const char *tourFileName = "tour.ptour";

    Uuid localID = Uuid::random();
    std::optional<QString> modelFolder;  // the folder that becomes the package
    std::optional<QString> parentFolder; // the selection's work folder, holding modelFolder
    std::optional<QString> obj;
    std::optional<QString> mtl;
    std::optional<QString> texturesFolder;
    std::vector<QImage> images;
    bool validated = false;
    PelmoxMeta meta;

    bool hasAllFiles() const { return obj && mtl && texturesFolder; }

    // Writes tour.ptour and units.pmeta into the model folder (each atomically, replacing earlier ones) and starts
    // packing the folder into destinationFolder/packageName.pelmoxmodel, replacing an earlier package in one step.
    // Returns the running job; `completion` receives the package path on the main thread once it is written.
    // Throws std::system_error when the model folder is not set or a file cannot be written, std::invalid_argument
    // for a package name that is not a plain file name, and EncodingError for a tour that cannot be encoded.
    std::unique_ptr<Compressor> packageModel(const QString &destinationFolder, const QString &packageName,
                                             const std::vector<TourItem> &tour,
                                             std::function<void(const QString &packageURL)> completion) const;

    // The tour file's JSON: the tour as the service codes it, except that dates are seconds since 2001-01-01 UTC.
    static Json tourFileJson(const std::vector<TourItem> &tour);
};
