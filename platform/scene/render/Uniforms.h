#pragma once

#include "platform/scene/render/Gl.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

class QOpenGLShaderProgram;

namespace scene::render {

// Sets uniforms of glm values on the bound program by name; names the program lacks are ignored.
class Uniforms {
public:
    Uniforms(Gl &gl, QOpenGLShaderProgram &program) : gl_(gl), program_(program) {}

    void set(const char *name, const glm::mat4 &value);
    void set(const char *name, const glm::mat3 &value);
    void set(const char *name, const glm::vec4 &value);
    void set(const char *name, const glm::vec3 &value);
    void set(const char *name, const glm::vec2 &value);
    void set(const char *name, float value);
    void set(const char *name, int value);
    void set(const char *name, bool value);
    void setArray(const char *name, const std::vector<glm::vec4> &values);
    void setArray(const char *name, const std::vector<glm::vec3> &values);
    void setArray(const char *name, const std::vector<glm::vec2> &values);
    void setArray(const char *name, const std::vector<glm::mat4> &values);
    void setArray(const char *name, const std::vector<float> &values);

private:
    GLint at(const char *name) const;

    Gl &gl_;
    QOpenGLShaderProgram &program_;
};

} // namespace scene::render
