/*
 * Carries out secret operations as QtKeychain jobs that look synchronous to the caller. Each
 * operation builds a job for the item's server, run() sets the account as its key and waits in a
 * local event loop, and statusOf() turns the job's error into a Status. Timers and other events
 * apart from user input are still handled during the wait, so other code of the program may run
 * before an operation returns.
 */
#include "platform/keychain/SystemSecretStore.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace keychain {

namespace {

Status statusOf(const QKeychain::Job &job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return Status::success;
    case QKeychain::EntryNotFound:
        return Status::notFound;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return Status::accessDenied;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return Status::unavailable;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::OtherError:
        // There is no default label, so the compiler can warn when the library's enum has a value
        // not handled here.
        break;
    }
    return Status::failure;
}

// Starts the job and waits until it has finished.
void run(QKeychain::Job &job, const Item &item)
{
    // The jobs live on the caller's stack and are read after they finish, so they must not delete
    // themselves.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(item.account);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    // A job may finish inside start(). Its quit() then comes before the loop runs and has no
    // effect, so exec() would never return.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

SystemSecretStore &SystemSecretStore::shared()
{
    static SystemSecretStore store;
    return store;
}

Status SystemSecretStore::save(const Item &item, const QString &secret)
{
    QKeychain::WritePasswordJob job(item.server);
    job.setTextData(secret);
    run(job, item);
    return statusOf(job);
}

LoadResult SystemSecretStore::load(const Item &item)
{
    QKeychain::ReadPasswordJob job(item.server);
    run(job, item);
    const Status status = statusOf(job);
    if (status != Status::success)
        return {status, std::nullopt};
    return {status, job.textData()};
}

Status SystemSecretStore::remove(const Item &item)
{
    // The secret service reports success for a delete that matched nothing.
    if (const Status found = load(item).status; found != Status::success)
        return found;
    // Reached only when the item could be read; a refused or failed lookup has returned its own
    // status and deleted nothing.
    QKeychain::DeletePasswordJob job(item.server);
    run(job, item);
    return statusOf(job);
}

} // namespace keychain
