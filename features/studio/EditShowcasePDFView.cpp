/*
 * Lets the user choose a PDF and shows it below the button. selectPDF() stores only a path in the
 * editor, and refresh() shows or hides the preview from that path, so the two meet in the editor
 * alone.
 */
#include "features/studio/EditShowcasePDFView.h"

#include "features/studio/ShowcaseEditor.h"
#include "features/studio/StudioStyle.h"

#include "session/Constants.h"
#include "session/Engine.h"

#include "ui-kit/ClipEffect.h"
#include "ui-kit/GlobalLayout.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/PDFKitView.h"
#include "ui-kit/PreviewMode.h"
#include "widgets/FormButtonStyle.h"

#include <QPointer>
#include <QVBoxLayout>

EditShowcasePDFView::EditShowcasePDFView(ShowcaseEditor &editor, Engine &engine, QWidget *parent)
    : QWidget(parent), editor_(editor), engine_(engine),
      select_(formButton(FormButtonLabel::paddedIconAndText, tr("Select PDF"), QStringLiteral("doc.richtext.fill"))),
      preview_(new PDFKitView)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(select_, 0, Qt::AlignLeft);
    preview_->setFixedHeight(previewHeight);
    ClipEffect::apply(*preview_, globalCornerRadius);
    layout->addWidget(preview_);
    layout->addStretch();
    connect(select_, &QAbstractButton::clicked, this, &EditShowcasePDFView::selectPDF);
    studio::refreshOnChanges(this, editor_, [this] { refresh(); });
    refresh();
}

PDFKitView *EditShowcasePDFView::preview() const
{
    // Asks whether the preview was hidden on purpose, not whether it is on screen, so the answer
    // also holds before the window is shown.
    return preview_->isHidden() ? nullptr : preview_;
}

void EditShowcasePDFView::selectPDF()
{
    // Preview mode asks for no file: the sample floor plan stands in.
    if (isPreviewMode()) {
        editor_.setPdfFileURL(Constants::bundledFphPDFURL().toLocalFile());
        return;
    }
    // The answer can come after the editor or engine is gone. The callbacks hold no pointer to
    // this view, so the step may be closed while the picker is open.
    QPointer<ShowcaseEditor> editor(&editor_);
    QPointer<Engine> engine(&engine_);
    engine_.setFilePicker(FilePickerEvent::showFilePicker(
        OrvFileType(OrvFileType::Kind::pdf), std::nullopt, [editor, engine](const QList<QUrl> &urls) {
            // An empty answer keeps the PDF chosen before.
            if (urls.isEmpty() || !editor)
                return;
            // The choice is stored on a later turn, after the panel's answer has been handled.
            QMetaObject::invokeMethod(
                editor,
                [editor, engine, path = urls.first().toLocalFile()] {
                    // No check is needed here: the editor is the call's context object, and Qt
                    // drops a queued call whose context is destroyed. The engine has no such cover
                    // and is checked.
                    editor->setPdfFileURL(path);
                    if (engine)
                        engine->setFilePicker(FilePickerEvent::none());
                },
                Qt::QueuedConnection);
        }));
}

void EditShowcasePDFView::refresh()
{
    const auto &path = editor_.pdfFileURL();
    preview_->setHidden(!path);
    // Other editor changes run this too, so the document is set only when the path differs. After
    // a cleared choice the hidden preview keeps its old document, and picking the same path just
    // shows it again.
    if (path && preview_->url() != QUrl::fromLocalFile(*path))
        preview_->setUrl(QUrl::fromLocalFile(*path));
}

#include "moc_EditShowcasePDFView.cpp"
