// Fuzz target of the Markdown renderer: any text renders without a fault, its only anchors are http, https and
// mailto links, and it holds no image.
#include "platform/markdown/MarkdownRenderer.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Aborts on a failed property, which the fuzzer treats as a crash and so keeps the input that
// caused it.
void require(bool holds, const char *property, const QString &detail = {})
{
    if (holds)
        return;
    std::fprintf(stderr, "Property failed: %s %s\n", property, qPrintable(detail));
    std::abort();
}

void checkDocument(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            require(!format.isImageFormat(), "no image");
            if (format.isAnchor()) {
                // QUrl gives the scheme in lower case, so exact comparison also accepts HTTPS. A
                // target without a scheme yields an empty string and fails.
                const QString scheme = QUrl(format.anchorHref()).scheme();
                require(scheme == QLatin1String("http") || scheme == QLatin1String("https")
                            || scheme == QLatin1String("mailto"),
                        "only http, https and mailto anchors:", format.anchorHref());
            }
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Created once on the first input and kept for the whole process, since text layout and fonts
    // need a QGuiApplication.
    static QGuiApplication *application = [] {
        // Must be set before the application is constructed; a platform chosen by the caller is
        // kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication refers to argc and argv for its whole life, so they are static.
        static int argc = 1;
        static char name[] = "fuzz_markdown_renderer";
        static char *argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(application);

    // A new document per input keeps a failure reproducible from that input alone.
    QTextDocument document;
    // fromUtf8 replaces invalid sequences, so arbitrary bytes still form a string.
    markdown::MarkdownRenderer::render(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)),
                                       document);
    checkDocument(document);
    return 0;
}
