#pragma once

#include <QByteArray>
#include <QString>

class QOpenGLShaderProgram;

namespace scene::render {

// Linked programs kept on disk as driver binaries, so that later runs skip compiling. An entry is
// named by a hash of the driver (vendor, renderer, version) and the sources; one that the driver
// refuses (stale, damaged or foreign) is ignored and replaced. Off until a folder is set; the
// application passes its cache folder. Use with a context current.
class ProgramBinaryCache {
public:
    // The folder entries go to; empty turns the cache off. Process-wide; set it before drawing.
    static void setFolder(const QString &folder);
    static QString folder();

    // The entry key of a program of these sources for the current context's driver.
    static QByteArray key(const QString &vertex, const QString &fragment);
    // Fills a created, not yet linked program from its entry; true when it is linked.
    static bool load(QOpenGLShaderProgram &program, const QByteArray &key);
    // Marks a program about to be linked so that its binary can be read afterwards.
    static void prepareForStore(QOpenGLShaderProgram &program);
    // Writes the entry of a linked program (atomically); failures only cost the next run time.
    static void store(QOpenGLShaderProgram &program, const QByteArray &key);
};

} // namespace scene::render
