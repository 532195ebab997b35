#pragma once

#include "records/SearchResult.h"

#include <QUrl>
#include <QWidget>

class QLabel;
namespace imaging {
class RemoteImage;
}

// The row of one search hit: its picture in a 30-point circle (left out when the hit has none) and
// two lines, the title over the subtitle.
class SearchResultView : public QWidget {
    Q_OBJECT
public:
    static constexpr int thumbnailSide = 30;
    static constexpr int thumbnailPadding = 5;

    explicit SearchResultView(const SearchResult &result, QWidget *parent = nullptr);

    // The hit's picture address when it is a valid http(s) URL; empty otherwise.
    static QUrl thumbnailURL(const SearchResult &result);

    // Null when the hit has no picture.
    imaging::RemoteImage *thumbnail() const { return thumbnail_; }
    QString titleText() const;
    QString subtitleText() const;

private:
    imaging::RemoteImage *thumbnail_ = nullptr;
    QLabel *title_;
    QLabel *subtitle_;
};
