#pragma once

#include "platform/http/HttpMessage.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <map>

class QNetworkAccessManager;

namespace http {

class Exchange;

// Runs the transport's downloads on a thread of their own, through a manager of their own, so that a reply body
// reaches its file as fast as it arrives however busy the main thread is. Progress and completions are handed to
// the main thread, where the callbacks live and die; once a download is cancelled nothing more of it arrives.
// Made on first use, on the main thread; stopped with the application.
class DownloadThread : public QObject {
public:
    static DownloadThread &instance();
    ~DownloadThread() override;

    // Starts the download on the thread and returns its id.
    quint64 start(Request request, QString targetPath, Progress progress, Completion done);
    // Stops the download and removes its temporary file before it returns; its callbacks never run again.
    // Nothing for a download that already ended (one whose completion is still on its way keeps its file).
    void cancel(quint64 id);
    // Whether no download runs, none of its replies is left on the thread, and no completion is on its way.
    bool isIdle();

private:
    struct Callbacks {
        Progress progress;
        Completion done;
    };

    DownloadThread();
    void deliverProgress(quint64 id, qint64 received, qint64 total);
    void deliverReply(quint64 id, Reply reply);

    QThread thread_;
    QNetworkAccessManager *manager_ = nullptr; // on the thread, parent of the exchanges
    // Main thread: the callbacks of every download whose completion has not run.
    std::map<quint64, Callbacks> callbacks_;
    quint64 lastId_ = 0;
    // The thread: the downloads running.
    std::map<quint64, QPointer<Exchange>> exchanges_;
};

} // namespace http
