#pragma once

#include "platform/scene/Geometry.h"
#include "platform/scene/render/SurfaceVariant.h"

#include <QOpenGLShaderProgram>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace scene::render {

// The renderer's compiled programs. Surface programs exist per set of shader modifiers and variant: a modifier's
// text up to "#pragma body" is declarations (uniforms, functions), the rest runs inside the entry
// point's stage with its variables (_geometry in the vertex stage; _surface, _output, _worldPosition
// and _modelPosition in the fragment stage). Geometry parameters reach modifiers as float uniforms of
// the same name. A set that does not compile is reported once and drawn with the plain program.
// Linked programs come from the program binary cache when it holds them.
// Lives in one context, which must be current in every call.
class ShaderProgramCache {
public:
    using Modifiers = std::map<ShaderEntryPoint, std::string>;

    QOpenGLShaderProgram &surface(const Modifiers &modifiers, const SurfaceVariant &variant);
    // A fixed program of two of the sources in ShaderSources.h, with the lines of defines (such as
    // "#define BLOOM\n") put in both after their version line; throws std::runtime_error when it does
    // not compile (a fault of ours or of the driver).
    QOpenGLShaderProgram &program(const char *vertexSource, const char *fragmentSource,
                                  const std::string &defines = {});

    // Programs made so far (loaded from the program binary cache or compiled), and the time it took.
    std::uint64_t linkCount() const { return linkCount_; }
    double linkMilliseconds() const { return linkMilliseconds_; }

private:
    std::unique_ptr<QOpenGLShaderProgram> compile(const QString &vertex, const QString &fragment, QString *log);

    std::map<std::pair<Modifiers, SurfaceVariant>, std::unique_ptr<QOpenGLShaderProgram>> surfaces_;
    std::map<std::tuple<const char *, const char *, std::string>, std::unique_ptr<QOpenGLShaderProgram>> programs_;
    std::uint64_t linkCount_ = 0;
    double linkMilliseconds_ = 0;
};

} // namespace scene::render
