#include "session/FilePickerPresenter.h"

#include "platform/runtime/ConsoleLog.h"

#include <QFileDialog>

QFileDialog *FilePickerPresenter::present(const FilePickerEvent &event, QWidget *parent)
{
    if (event.isNone())
        return nullptr;
    const FilePickerEvent::Request &request = *event.request();

    auto *dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::ReadOnly); // no new folders
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Select File"));
    dialog->setWindowTitle(request.title.value_or(request.type.title()));

    const QList<UniformType> types = request.type.utTypes();
    const bool folders = std::any_of(types.begin(), types.end(), [](const UniformType &t) { return t.isFolder; });
    if (folders) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
        QStringList patterns;
        for (const UniformType &type : types)
            patterns << type.nameFilterPatterns();
        patterns.removeDuplicates();
        dialog->setNameFilter(request.type.title() + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                              + QLatin1Char(')'));
    }

    QObject::connect(dialog, &QFileDialog::accepted, dialog, [dialog, completion = request.completion] {
        const QList<QUrl> chosen = dialog->selectedUrls();
        if (chosen.isEmpty()) {
            consoleLine(QStringLiteral("COULD NOT GET URL FROM OPENPANEL"));
            return;
        }
        if (completion)
            completion({chosen.first()});
    });
    dialog->open();
    return dialog;
}
