#include "ui-kit/VideoSinkThread.h"

#include <QVideoSink>

VideoSinkThread::VideoSinkThread() : sink_(new QVideoSink)
{
    thread_.setObjectName(QStringLiteral("video sink"));
    sink_->moveToThread(&thread_);
    thread_.start();
}

VideoSinkThread::~VideoSinkThread()
{
    // Deleted on its own thread, which still runs to answer the backend while the sink lets go of it.
    QMetaObject::invokeMethod(
        sink_, [sink = sink_] { delete sink; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}
