#pragma once

#include <QString>

namespace archive {

// Why an archive could not be written or extracted. The message is meant for people and names the file or entry.
struct ArchiveError {
    enum class Kind {
        missingSource,     // the folder or file to archive does not exist
        unsupportedItem,   // a link or special file among the items to archive
        destinationExists, // something already stands where the result should go
        readFailed,        // a file or the archive could not be read
        writeFailed,       // the result could not be written (permissions, full disk)
        cancelled,         // the caller asked to stop
        notAnArchive,      // not a ZIP archive, or its directory is damaged
        unsafeEntry,       // an absolute name, a ".." step, a link or a special file in the archive
        unsupportedEntry,  // an encrypted entry or an unknown compression method
        corruptEntry,      // a CRC or size mismatch, or undecodable data
        tooManyEntries,    // more entries than the limit allows
        tooLarge,          // more uncompressed bytes than the limits allow
        diskFull,          // the destination's disk has no room for the result
    };

    Kind kind;
    QString message;
};

} // namespace archive
