/*
 * Checks that a BlurView above an OpenGL widget takes its backdrop from the ordinary widgets below
 * and leaves out the OpenGL picture. It needs a platform where an OpenGL context can be created.
 */
#include "tests/support/QtWait.h"
#include "tests/ui-kit/WidgetBlocks.h"

#include "ui-kit/BlurView.h"

#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <gtest/gtest.h>

namespace {

// A 3D view that clears to green.
class GreenView : public QOpenGLWidget, protected QOpenGLFunctions {
protected:
    void initializeGL() override { initializeOpenGLFunctions(); }
    void paintGL() override
    {
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ++frames;
    }

public:
    int frames = 0;
};

} // namespace

TEST(BlurViewGl, OpenGLViewsBeneathAreNotReadBack)
{
    QWidget window;
    window.resize(400, 300);
    colouredBlock(&window, Qt::red, window.rect());
    auto *view = new GreenView;
    view->setParent(&window);
    view->setGeometry(0, 0, 200, 300);
    auto *blur = new BlurView(&window);
    blur->setGeometry(100, 50, 200, 200);
    window.show();
    // A green frame must exist first, or its absence from the backdrop would prove nothing.
    ASSERT_TRUE(waitFor([&] { return view->frames > 0; }));
    ASSERT_EQ(view->grabFramebuffer().pixelColor(10, 10), QColor(Qt::green));
    // Under the 3D view the backdrop shows what lies beneath it, not its frames.
    const QImage backdrop = blur->backdrop();
    // The backdrop is a quarter of the view's size, so x = 10 is window x = 140, under the 3D
    // view, and x = 40 is 260, beside it.
    EXPECT_EQ(backdrop.pixelColor(10, 25), QColor(Qt::red));
    EXPECT_EQ(backdrop.pixelColor(40, 25), QColor(Qt::red));
}
