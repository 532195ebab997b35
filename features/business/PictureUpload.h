#pragma once

#include "records/MediaType.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class Engine;
class Network;
class QObject;

// The one way the account and business screens take a picture: the open panel for one image file, the file
// decoded off the main thread (within Qt's image allocation limit), and on upload the picture encoded as JPEG at
// quality 0.8 off the main thread and sent as one upload job through the network's upload batches. Results come
// back on the main thread while `context` lives.
namespace picture_upload {

inline constexpr double jpegQuality = 0.8;

// Shows the open panel; `picked` gets the chosen file's picture. A file that is no readable picture shows a
// message and calls nothing; cancelling the panel does nothing. The picker request is cleared once answered.
void pick(Engine &engine, std::optional<QString> title, QObject &context, std::function<void(QImage)> picked);

// The file decoded as pick() decodes it; a null image when it is no readable picture (blocking: for pools and
// benchmarks).
QImage decodeFile(const QString &path);

struct Job {
    MediaType mediaType;
    QString filename;
    QString taskName;
};

struct Outcome {
    // The stored picture's public URL: the first finished job's.
    std::optional<QString> url;
    // The picture could not be encoded (the pipeline has said so); nothing was uploaded.
    bool encodingFailed = false;
};

// Encodes the picture and uploads it; `done` runs exactly once, on the main thread, while context lives. A failed
// job is reported by the upload batch itself.
void upload(Network &network, const QImage &picture, Job job, QObject &context, std::function<void(Outcome)> done);

// A new upper-case UUID text, the file name of a business picture.
QString newFileName();

} // namespace picture_upload
