/*
 * Joins the three strings by which the current GL context names its driver, each ended by a line
 * break even where glGetString gives null, so their positions hold.
 */
#include "platform/scene/render/DriverIdentity.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace scene::render {

QByteArray driverIdentity()
{
    QByteArray identity;
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return identity;
    QOpenGLFunctions *gl = context->functions();
    for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
        if (const auto *text = reinterpret_cast<const char *>(gl->glGetString(name)))
            identity += text;
        identity += '\n';
    }
    return identity;
}

} // namespace scene::render
