#pragma once

#include "records/SearchResult.h"

#include <QWidget>

class KitButton;
class PinThumbnail;

// The content of one map pin: the hit's picture as a 39-point round thumbnail and, while the hit is
// the chosen one, its card (the hit's row on a blurred backdrop) above it. A click on the thumbnail
// chooses the hit; a click on the card opens it.
class GeoSearchResultView : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumWidth = 320;
    static constexpr int cardMaximumHeight = 120;

    explicit GeoSearchResultView(SearchResult content, QWidget *parent = nullptr);

    const SearchResult &content() const { return content_; }
    void setCardShown(bool shown);
    // Null while the card is not shown.
    KitButton *cardButton() const { return card_; }
    KitButton *thumbnailButton() const;
    // Whether the thumbnail shows the hit's picture yet.
    bool hasPicture() const;

Q_SIGNALS:
    void thumbnailClicked();
    void cardClicked();

private:
    SearchResult content_;
    PinThumbnail *thumbnail_;
    KitButton *card_ = nullptr;
};
