#include "platform/scene/render/Uniforms.h"

#include <QOpenGLShaderProgram>

#include <glm/gtc/type_ptr.hpp>

namespace scene::render {

GLint Uniforms::at(const char *name) const
{
    return program_.uniformLocation(name);
}

void Uniforms::set(const char *name, const glm::mat4 &value)
{
    gl_.glUniformMatrix4fv(at(name), 1, GL_FALSE, glm::value_ptr(value));
}

void Uniforms::set(const char *name, const glm::mat3 &value)
{
    gl_.glUniformMatrix3fv(at(name), 1, GL_FALSE, glm::value_ptr(value));
}

void Uniforms::set(const char *name, const glm::vec4 &value)
{
    gl_.glUniform4fv(at(name), 1, glm::value_ptr(value));
}

void Uniforms::set(const char *name, const glm::vec3 &value)
{
    gl_.glUniform3fv(at(name), 1, glm::value_ptr(value));
}

void Uniforms::set(const char *name, const glm::vec2 &value)
{
    gl_.glUniform2fv(at(name), 1, glm::value_ptr(value));
}

void Uniforms::set(const char *name, float value)
{
    gl_.glUniform1f(at(name), value);
}

void Uniforms::set(const char *name, int value)
{
    gl_.glUniform1i(at(name), value);
}

void Uniforms::set(const char *name, bool value)
{
    gl_.glUniform1i(at(name), value ? 1 : 0);
}

void Uniforms::setArray(const char *name, const std::vector<glm::vec4> &values)
{
    if (!values.empty())
        gl_.glUniform4fv(at(name), GLsizei(values.size()), glm::value_ptr(values.front()));
}

void Uniforms::setArray(const char *name, const std::vector<glm::vec3> &values)
{
    if (!values.empty())
        gl_.glUniform3fv(at(name), GLsizei(values.size()), glm::value_ptr(values.front()));
}

void Uniforms::setArray(const char *name, const std::vector<glm::vec2> &values)
{
    if (!values.empty())
        gl_.glUniform2fv(at(name), GLsizei(values.size()), glm::value_ptr(values.front()));
}

void Uniforms::setArray(const char *name, const std::vector<glm::mat4> &values)
{
    if (!values.empty())
        gl_.glUniformMatrix4fv(at(name), GLsizei(values.size()), GL_FALSE, glm::value_ptr(values.front()));
}

void Uniforms::setArray(const char *name, const std::vector<float> &values)
{
    if (!values.empty())
        gl_.glUniform1fv(at(name), GLsizei(values.size()), values.data());
}

} // namespace scene::render
