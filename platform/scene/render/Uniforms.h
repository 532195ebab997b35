#pragma once

#include "platform/scene/render/Gl.h"

#include <QOpenGLShaderProgram>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace scene::render {

// Sets uniforms of glm values on a bound program by name; a name the program lacks is ignored.
class Uniforms {
public:
    Uniforms(Gl &gl, QOpenGLShaderProgram &program) : gl_(gl), program_(program) {}
    void set(const char *name, const glm::mat4 &m) { gl_.glUniformMatrix4fv(at(name), 1, GL_FALSE, &m[0][0]); }
    void set(const char *name, const glm::mat3 &m) { gl_.glUniformMatrix3fv(at(name), 1, GL_FALSE, &m[0][0]); }
    void set(const char *name, const glm::vec4 &v) { gl_.glUniform4fv(at(name), 1, &v[0]); }
    void set(const char *name, const glm::vec3 &v) { gl_.glUniform3fv(at(name), 1, &v[0]); }
    void set(const char *name, const glm::vec2 &v) { gl_.glUniform2fv(at(name), 1, &v[0]); }
    void set(const char *name, float v) { gl_.glUniform1f(at(name), v); }
    void set(const char *name, int v) { gl_.glUniform1i(at(name), v); }
    void set(const char *name, bool v) { gl_.glUniform1i(at(name), v ? 1 : 0); }
    void setArray(const char *name, const std::vector<glm::vec4> &v) { gl_.glUniform4fv(at(name), count(v), &v.front()[0]); }
    void setArray(const char *name, const std::vector<glm::vec3> &v) { gl_.glUniform3fv(at(name), count(v), &v.front()[0]); }
    void setArray(const char *name, const std::vector<glm::vec2> &v) { gl_.glUniform2fv(at(name), count(v), &v.front()[0]); }
    void setArray(const char *name, const std::vector<glm::mat4> &v)
    {
        gl_.glUniformMatrix4fv(at(name), count(v), GL_FALSE, &v.front()[0][0]);
    }
    void setArray(const char *name, const std::vector<float> &v) { gl_.glUniform1fv(at(name), count(v), v.data()); }

private:
    GLint at(const char *name) { return program_.uniformLocation(name); }
    template <typename T>
    static GLsizei count(const std::vector<T> &values) { return GLsizei(values.size()); }

    Gl &gl_;
    QOpenGLShaderProgram &program_;
};

} // namespace scene::render
