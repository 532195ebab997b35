#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <variant>

// What a screen can hand to the share menu.
struct ShareImage {
    QImage image;
};
struct ShareString {
    QString string;
};
struct ShareURL {
    QUrl url;
};

using ShareItem = std::variant<ShareImage, ShareString, ShareURL>;
