#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace scene::render {

// Lighting maps made once, kept on disk by what they were made from, so that later runs light with an
// environment image at once instead of making its maps again. An entry is named by a hash of the
// driver, how the maps are made and the environment image's content; one of another size than asked
// for (damaged or stale) is removed. Off until a folder is set; the application passes its cache
// folder. Use with a context current.
class LightingMapCache {
public:
    // The folder entries go to; empty turns the cache off. Process-wide; set it before drawing.
    static void setFolder(const QString &folder);
    static QString folder();

    // The entry key of maps made the way recipe says from an image of that content digest, for the
    // current context's driver; empty while the cache is off.
    static QByteArray key(QByteArrayView recipe, QByteArrayView contentDigest);
    // The texels of the entry, or empty when there is none of that size.
    static QByteArray load(const QByteArray &key, qsizetype size);
    // Writes the entry (atomically); failures only cost the next run time.
    static void store(const QByteArray &key, const QByteArray &texels);
};

} // namespace scene::render
