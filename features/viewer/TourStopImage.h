#pragma once

#include "records/TourItem.h"

#include <QImage>

// A stop's snapshot held in memory until it is uploaded (the studio's capture).
class TourStopImage final : public TourItem::LocalImage {
public:
    explicit TourStopImage(QImage image) : image_(std::move(image)) {}
    const QImage &image() const { return image_; }

private:
    QImage image_;
};
