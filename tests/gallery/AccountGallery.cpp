// Renders the terms-and-privacy sheet (before and after its document arrives), the report form and
// the block confirmation over a window of the main window's size, in the light and the dark scheme, to PNG
// files in the folder given as the first argument, for a person to look at.
#include "tests/service/account/TestAuthService.h"
#include "tests/gallery/GalleryApp.h"
#include "tests/gallery/GallerySchemes.h"
#include "tests/support/TestService.h"
#include "tests/ui-kit/PdfFixture.h"

#include "service/account/OrvInterfacePreview.h"
#include "widgets/moderation/ReportPresentation.h"
#include "widgets/overlay/OrvMain.h"
#include "widgets/sheets/ClientOverlaySheets.h"

#include <QPlainTextEdit>
#include <QTest>

namespace {

// A fixed id, name and creation date, so that the pictures do not differ between runs because of
// the account. It is built anew on each call, and the report and block scenes use its micro part
// as the subject while nobody is signed in there.
User::Personal signedIn()
{
    User::Micro micro{.id = Uuid::parse("6F1B5C1E-8F0A-4B7C-9D2E-3A4B5C6D7E8F"),
                      .username = "ingrid",
                      .name = "Ingrid Holm",
                      .createdDate = Timestamp::fromUnixSeconds(1700000000)};
    return User::Personal::make(std::move(micro), {}, {}, {}, {}, {}, {}, false, false);
}

void save(QWidget &widget, const QString &path)
{
    // qWait keeps the event loop running, so replies, timers and animations go on during these 400
    // ms. A plain sleep would freeze them and the grab would show the sheet half way in.
    QTest::qWait(400);
    widget.grab().save(path);
}

// The order of the members matters. The sheets take auth and engine, and the overlay takes all
// three, so they must be built first; destruction runs the other way and removes the overlay
// before what it refers to. auth.engine is set in the body, when the overlay already exists.
struct Scene {
    explicit Scene(TestService &service) : auth(service.baseURL())
    {
        auth.engine = &engine;
        overlay.resize(1280, 800);
        overlay.show();
    }
    OrvInterfacePreview engine;
    TestAuthService auth;
    ClientOverlaySheets<TestAuthService> sheets{auth, engine};
    OrvMain overlay{new QWidget, auth, engine, sheets};
};

} // namespace

int main(int argc, char **argv)
{
    GalleryApp app(argc, argv);
    const QDir &dir = app.folder();
    TestService service;
    service.on("GET", "/terms.pdf", {200, makePdf(2).toStdString(), {{"Content-Type", "application/pdf"}}});
    const ComplianceResponse terms{service.url(QStringLiteral("/terms.pdf")).toString().toStdString(),
                                   "https://pelmox.com/legal/terms", "Terms and Conditions", "March 3, 2025"};

    for (ColorScheme scheme : galleryColorSchemes) {
        const QString suffix = schemeSuffix(scheme);
        useColorScheme(scheme);
        {
            // Each picture group gets its own Scene in its own block, so a sheet left open by one
            // cannot show up in the next.
            Scene s(service);
            s.auth.setUser(signedIn());
            QTest::qWait(50);
            if (!s.overlay.complianceSheet())
                return 1;
            // This must come before setTerms: until then the sheet has no document to show. The
            // second picture is taken from the same sheet once the terms are set.
            save(s.overlay, dir.filePath(QStringLiteral("compliance-skeleton") + suffix));
            s.auth.setTerms(terms);
            save(s.overlay, dir.filePath(QStringLiteral("compliance") + suffix));
        }
        {
            Scene s(service);
            presentReport(s.auth, signedIn().micro, {});
            QTest::qWait(50);
            auto *form = qobject_cast<ReportView *>(s.overlay.modalSheet()->content());
            save(s.overlay, dir.filePath(QStringLiteral("report") + suffix));
            // The untouched form is already saved, so the second report picture differs from the
            // first by this choice and the text below.
            form->choose(ReportCategory::misinformation);
            form->textEditor()->setPlainText(QStringLiteral("The floor plan shows rooms that do not exist."));
            save(s.overlay, dir.filePath(QStringLiteral("report-chosen") + suffix));
        }
        {
            Scene s(service);
            s.engine.setModal(std::make_shared<ModerateModal<TestAuthService>>(
                ModerateModal<TestAuthService>::block(signedIn().micro, {})));
            QTest::qWait(50);
            save(s.overlay, dir.filePath(QStringLiteral("block") + suffix));
        }
    }
    return 0;
}
