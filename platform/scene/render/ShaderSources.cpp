/*
 * Reads GLSL text from the program's resources and hands out plain C string pointers to it. load
 * pastes in included files recursively, and the accessors after it keep their result in a
 * function-local static filled on the first call. Programs that read the frame's image go through
 * SceneImageForms, which builds three texts from one file by swapping a marker line. The pointers
 * also serve as identity: ShaderProgramCache keys its fixed programs by them, so a source has to
 * keep one address.
 */
#include "platform/scene/render/ShaderSources.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace scene::render::shaders {

namespace {

QString resource(const char *file)
{
    return QStringLiteral(":/shaders/render/") + QLatin1String(file);
}

// A program that reads the frame's image through sceneSize, sceneTexel and scenePixel, in the three
// forms: its line "//@scene-image" replaced by each form of those functions.
class SceneImageForms {
public:
    // Fills in all three forms at once, whichever will be used. The includes are expanded first,
    // so the marker may also come from an included file. A text without the marker line stays as
    // it is, with no error.
    explicit SceneImageForms(const char *file)
    {
        const QByteArray program = load(resource(file));
        const auto form = [&program](const char *reading) {
            // replace changes the array in place, so each form starts from its own copy and leaves
            // the marker in program for the next.
            QByteArray text = program;
            return text.replace("//@scene-image\n", load(resource(reading)));
        };
        singleSampled_ = form("scene-image-single-sampled.glsl");
        multisampled_ = form("scene-image-multisampled.glsl");
        fourSamples_ = form("scene-image-four-samples.glsl");
        // These pointers reach into the three members above, so they are taken once those hold
        // their final text.
        source_ = {singleSampled_.constData(), multisampled_.constData(), fourSamples_.constData()};
    }
    const SceneImageSource &source() const { return source_; }

private:
    QByteArray singleSampled_;
    QByteArray multisampled_;
    QByteArray fourSamples_;
    SceneImageSource source_{};
};

} // namespace

// Nothing stops a circle of includes, so files must not include each other in turn. A file
// included twice is pasted twice.
QByteArray load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("No shader source at " + path.toStdString());
    const QString folder = QFileInfo(path).path() + u'/';
    QByteArray text;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        constexpr QByteArrayView open = "#include \"";
        // An indented directive, or one on a last line without a newline, is copied as plain text.
        // A line naming a.glsl has 18 bytes: less the 10 before the name and the 2 after it, 6
        // remain.
        if (line.startsWith(open) && line.endsWith("\"\n"))
            text += load(folder + QString::fromUtf8(line.sliced(open.size(), line.size() - open.size() - 2)));
        else
            text += line;
    }
    return text;
}

// C++ sets the static up once even when threads race here. If load throws, it stays unset and the
// next call tries again. The accessors below work the same way.
const char *surfaceVertex()
{
    static const QByteArray text = load(resource("surface.vert"));
    return text.constData();
}

const char *surfaceFragment()
{
    static const QByteArray text = load(resource("surface.frag"));
    return text.constData();
}

const char *depthVertex()
{
    static const QByteArray text = load(resource("depth.vert"));
    return text.constData();
}

const char *depthFragment()
{
    static const QByteArray text = load(resource("depth.frag"));
    return text.constData();
}

const char *fullscreenVertex()
{
    static const QByteArray text = load(resource("fullscreen.vert"));
    return text.constData();
}

const char *backgroundFragment()
{
    static const QByteArray text = load(resource("background.frag"));
    return text.constData();
}

const char *ambientOcclusionFragment()
{
    static const QByteArray text = load(resource("ambient-occlusion.frag"));
    return text.constData();
}

const char *occlusionBlurFragment()
{
    static const QByteArray text = load(resource("occlusion-blur.frag"));
    return text.constData();
}

const char *reflectionMarchFragment()
{
    static const QByteArray text = load(resource("reflection-march.frag"));
    return text.constData();
}

const char *bloomBlurFragment()
{
    static const QByteArray text = load(resource("bloom-blur.frag"));
    return text.constData();
}

const char *scaledFrameVertex()
{
    static const QByteArray text = load(resource("scaled-frame.vert"));
    return text.constData();
}

const char *scaledFrameFragment()
{
    static const QByteArray text = load(resource("scaled-frame.frag"));
    return text.constData();
}

const char *cubeFaceVertex()
{
    static const QByteArray text = load(resource("cube-face.vert"));
    return text.constData();
}

const char *prefilterFragment()
{
    static const QByteArray text = load(resource("prefilter.frag"));
    return text.constData();
}

const char *brdfLutFragment()
{
    static const QByteArray text = load(resource("brdf-lut.frag"));
    return text.constData();
}

// The static holds the whole SceneImageForms, not just its source, because the pointers in that
// source reach into the object's arrays.
const SceneImageSource &resolveFragment()
{
    static const SceneImageForms forms("resolve.frag");
    return forms.source();
}

const SceneImageSource &viewDepthFragment()
{
    static const SceneImageForms forms("view-depth.frag");
    return forms.source();
}

const SceneImageSource &luminanceFragment()
{
    static const SceneImageForms forms("luminance.frag");
    return forms.source();
}

const SceneImageSource &bloomBrightFragment()
{
    static const SceneImageForms forms("bloom-bright.frag");
    return forms.source();
}

const SceneImageSource &toneMapFragment()
{
    static const SceneImageForms forms("tone-map.frag");
    return forms.source();
}

} // namespace scene::render::shaders
