/*
 * Inspects video files by running the ffprobe and ffmpeg programs, which must be found on the
 * PATH. A run that does not finish in time is recorded as a test failure, but the functions still
 * return what they have.
 */
#include "tests/support/VideoProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

VideoProbe VideoProbe::of(const QString &path)
{
    QProcess ffprobe;
    // -count_frames decodes the whole stream to fill nb_read_frames, and frame=pts adds the
    // separate "frames" array read below.
    ffprobe.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                   "stream=codec_name,width,height,pix_fmt,r_frame_rate,time_base,nb_read_frames,duration:frame=pts",
                   "-of", "json", path});
    EXPECT_TRUE(ffprobe.waitForFinished(60000));
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    const QJsonObject stream = root["streams"].toArray().first().toObject();
    // The values follow the field order of VideoProbe. ffprobe writes the frame count and duration
    // as JSON strings, so they pass through toString() first.
    VideoProbe probe{stream["codec_name"].toString(),
                     stream["width"].toInt(),
                     stream["height"].toInt(),
                     stream["pix_fmt"].toString(),
                     stream["r_frame_rate"].toString(),
                     stream["time_base"].toString(),
                     stream["nb_read_frames"].toString().toInt(),
                     stream["duration"].toString().toDouble(),
                     {}};
    // A frame without a pts is kept as -1, so positions still match frame indexes.
    for (const QJsonValue frame : root["frames"].toArray())
        probe.presentationTimes.push_back(frame.toObject()["pts"].toInteger(-1));
    return probe;
}

QImage decodedFrame(const QString &video, int index, const QString &png)
{
    QProcess ffmpeg;
    // The comma is escaped because a bare one would end the filter; n counts from 0.
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-i", video, "-vf",
                                            QStringLiteral("select=eq(n\\,%1)").arg(index), "-frames:v", "1", png});
    EXPECT_TRUE(ffmpeg.waitForFinished(60000));
    return QImage(png);
}
