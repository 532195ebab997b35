#include "platform/scene/render/GlobalShareContext.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// QtGui's setter behind QOpenGLContext::globalShareContext(). Qt calls it itself only while the
// application object is made, and only with Qt::AA_ShareOpenGLContexts set, which would load the GL
// driver at start-up.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace scene::render {

namespace {

void deleteGlobalShareContext()
{
    delete QOpenGLContext::globalShareContext();
    qt_gl_set_global_share_context(nullptr);
}

} // namespace

bool ensureGlobalShareContext()
{
    if (QOpenGLContext::globalShareContext())
        return true;
    auto *context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        delete context;
        return false;
    }
    qt_gl_set_global_share_context(context);
    // Post routines run while the platform integration is still there to tear the context down.
    qAddPostRoutine(deleteGlobalShareContext);
    return true;
}

} // namespace scene::render
