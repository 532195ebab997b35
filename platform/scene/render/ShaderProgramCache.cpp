/*
 * Builds GL programs on first request and keeps them for later ones. Surface programs get the
 * scene's modifier texts spliced into marked places of the surface shaders, while the others are
 * fixed sources plus defines. Both kinds go through compile, which tries a stored binary before
 * building from source. Modifiers that fail to compile fall back to the plain surface program; a
 * failure without modifiers throws.
 */
#include "platform/scene/render/ShaderProgramCache.h"

#include "platform/scene/render/ProgramBinaryCache.h"
#include "platform/scene/render/ShaderSources.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <stdexcept>

namespace scene::render {

namespace {

// The parts of a modifier that belong in different places of a shader: declarations at global
// scope, body among the statements.
struct SplitModifier {
    QString declarations;
    QString body;
};

SplitModifier split(const std::string &text)
{
    QString source = QString::fromStdString(text);
    source.remove(QStringLiteral("#pragma arguments"));
    const qsizetype body = source.indexOf(QStringLiteral("#pragma body"));
    if (body < 0)
        return {{}, source};
    // sizeof counts the terminating null: 13 for these 12 characters, hence the minus 1.
    return {source.left(body), source.mid(body + qsizetype(sizeof("#pragma body")) - 1)};
}

// Empty text simply removes the marker.
void splice(QString &source, const char *marker, const QString &text)
{
    source.replace(QLatin1String(marker), text);
}

// The source with the defines put right after its version line.
QString withDefines(const char *source, const QString &defines)
{
    // GLSL wants the version line before any define. A source lacking exactly this line comes back
    // unchanged, without the defines.
    const QLatin1String version("#version 330 core\n");
    QString result = QString::fromLatin1(source);
    result.replace(version, version + defines);
    return result;
}

} // namespace

QOpenGLShaderProgram &ShaderProgramCache::surface(const Modifiers &modifiers, const SurfaceVariant &variant)
{
    auto key = std::make_pair(modifiers, variant);
    auto it = surfaces_.find(key);
    // A null entry records modifiers that failed, so they are not compiled again on each request.
    // The fallback call cannot recurse further, because a failure with no modifiers throws before
    // anything is stored.
    if (it != surfaces_.end())
        return it->second ? *it->second : surface({}, variant);

    // The variant's defines, unless empty, must end in a newline for this define to start its own
    // line.
    const QString defines = variant.defines()
                            + QStringLiteral("#define SHADER_MODIFIERS %1\n").arg(modifiers.empty() ? 0 : 1);
    QString vertex = withDefines(shaders::surfaceVertex(), defines);
    QString fragment = withDefines(shaders::surfaceFragment(), defines);
    const auto modifier = [&modifiers](ShaderEntryPoint entry) {
        const auto found = modifiers.find(entry);
        return found == modifiers.end() ? SplitModifier{} : split(found->second);
    };
    const SplitModifier geometry = modifier(ShaderEntryPoint::geometry);
    const SplitModifier surfaceStage = modifier(ShaderEntryPoint::surface);
    const SplitModifier fragmentStage = modifier(ShaderEntryPoint::fragment);
    splice(vertex, "//@geometry-globals", geometry.declarations);
    splice(vertex, "//@geometry-body", geometry.body);
    // Both stages share one global scope, so a name declared in both clashes and the whole set of
    // modifiers is dropped.
    splice(fragment, "//@fragment-globals", surfaceStage.declarations + fragmentStage.declarations);
    splice(fragment, "//@surface-body", surfaceStage.body);
    splice(fragment, "//@fragment-body", fragmentStage.body);

    QString log;
    auto program = compile(vertex, fragment, &log);
    if (!program) {
        if (modifiers.empty())
            throw std::runtime_error("The surface program does not compile: " + log.toStdString());
        qWarning("Shader modifiers do not compile; drawing without them: %s", qPrintable(log));
    }
    // Taken before the move; the program stays at the same address once the map owns it.
    QOpenGLShaderProgram *compiled = program.get();
    surfaces_.emplace(std::move(key), std::move(program));
    return compiled ? *compiled : surface({}, variant);
}

QOpenGLShaderProgram &ShaderProgramCache::program(const char *vertexSource, const char *fragmentSource,
                                                  const std::string &defines)
{
    // The slot exists before the compile, so after a throw it stays null and the next request
    // tries again.
    auto &slot = programs_[{vertexSource, fragmentSource, defines}];
    if (!slot) {
        QString log;
        const QString lines = QString::fromStdString(defines);
        slot = compile(withDefines(vertexSource, lines), withDefines(fragmentSource, lines), &log);
        if (!slot)
            throw std::runtime_error("A renderer program does not compile: " + log.toStdString());
    }
    return *slot;
}

// Returns null on failure, with the reason in log.
std::unique_ptr<QOpenGLShaderProgram> ShaderProgramCache::compile(const QString &vertex, const QString &fragment,
                                                                  QString *log)
{
    QElapsedTimer timer;
    timer.start();
    // Loads from the binary cache and failed builds count too; the guard adds their time on every
    // return, 2,500,000 ns as 2.5.
    ++linkCount_;
    const auto counted = qScopeGuard([&] { linkMilliseconds_ += double(timer.nsecsElapsed()) / 1e6; });
    // Made from the final text, so other defines or modifiers give other key input.
    const QByteArray key = ProgramBinaryCache::key(vertex, fragment);
    auto program = std::make_unique<QOpenGLShaderProgram>();
    if (ProgramBinaryCache::load(*program, key))
        return program;
    // A fresh object, so that nothing of the failed load carries into the build from source.
    program = std::make_unique<QOpenGLShaderProgram>();
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertex)
        || !program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment)) {
        *log = program->log();
        return nullptr;
    }
    // Must precede link, where GL takes up the hint that a program's binary will be fetched.
    ProgramBinaryCache::prepareForStore(*program);
    if (!program->link()) {
        *log = program->log();
        return nullptr;
    }
    ProgramBinaryCache::store(*program, key);
    return program;
}

} // namespace scene::render
