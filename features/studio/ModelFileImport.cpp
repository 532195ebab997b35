/*
 * Copies one picked item on the bulk workers and brings progress and outcome back to the main
 * thread. The job works on its own copies of the paths and a stop token, and reaches the object
 * again only through a guarded pointer in the closing post. Destroying the object requests a stop.
 */
#include "features/studio/ModelFileImport.h"

#include "platform/runtime/BulkWork.h"
#include "platform/runtime/MainThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {

void removeCopy(const QString &path)
{
    // A link to a folder is removed as a link; going through it recursively would delete the files
    // it points to.
    if (const QFileInfo item(path); item.isDir() && !item.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace

ModelFileImport::ModelFileImport(QString source, QString destination, std::optional<QString> superseded,
                                 QObject *parent)
    : PelmoxWorker(parent), source_(std::move(source)), destination_(std::move(destination)),
      progressPickUp_([this](double fraction) { setProgress(fraction); })
{
    QPointer<ModelFileImport> self(this);
    // With the same file name the new copy takes the earlier one's place, and removing the
    // superseded path would delete the new copy.
    if (superseded == destination_)
        superseded.reset();
    bulkwork::start([self, report = progressPickUp_.reporter(), source = source_, destination = destination_,
                     superseded = std::move(superseded), stop = stop_.get_token()] {
        archive::TaskControl control;
        control.progress = report;
        control.stop = stop;
        const std::optional<studio::CopyFailure> failure = studio::copyReplacing(source, destination, control);
        // A failed copy leaves the item unset, so the earlier copy goes as well.
        if (superseded && !(failure && failure->cancelled))
            removeCopy(*superseded);
        mainthread::post([self, failure] {
            if (!self)
                return;
            self->progressPickUp_.finish();
            if (failure && !failure->cancelled)
                self->setProgress(failedProgress);
            Q_EMIT self->finished(failure);
        });
    });
}

ModelFileImport::~ModelFileImport()
{
    cancel();
}

QString ModelFileImport::taskName() const
{
    return tr("Importing %1").arg(QFileInfo(source_).fileName());
}

void ModelFileImport::cancel()
{
    stop_.request_stop();
}

#include "moc_ModelFileImport.cpp"
