/*
 * Fetches and resolves the current context's function table, giving null when there is no context
 * or when either step fails.
 */
#include "platform/scene/render/Gl.h"

#include <QOpenGLContext>
#include <QOpenGLVersionFunctionsFactory>

namespace scene::render {

Gl *currentGl()
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return nullptr;
    auto *functions = QOpenGLVersionFunctionsFactory::get<Gl>(context);
    if (!functions || !functions->initializeOpenGLFunctions())
        return nullptr;
    return functions;
}

} // namespace scene::render
