#pragma once

#include <QImage>
#include <QString>

#include <vector>

// What ffprobe reads from a video file's first video stream, every frame decoded and counted.
struct VideoProbe {
    QString codec;
    int width = 0;
    int height = 0;
    QString pixelFormat;
    QString frameRate; // r_frame_rate, "300/7"
    QString timeBase;  // "1/600"
    int frames = 0;
    double duration = 0;                   // seconds
    std::vector<qint64> presentationTimes; // of each frame, in time base units

    static VideoProbe of(const QString &path);
};

// Frame index of the video decoded by ffmpeg into png (written), as read back.
QImage decodedFrame(const QString &video, int index, const QString &png);
