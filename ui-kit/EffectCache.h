#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <list>
#include <utility>

// A small least-recently-used store of rendered effect layers, keyed by everything they depend on
// (size, radius, colour...), so a layer that only moves or turns is rendered once. Main thread only,
// like the painting that uses it.
class EffectCache {
public:
    explicit EffectCache(std::size_t capacity = 16) : capacity_(capacity) {}

    // The layer stored under key, made and stored first when missing.
    QImage image(const QString &key, const std::function<QImage()> &make);

    // A key part naming an image by its size, pixel ratio and pixels, not by its identity: a widget's
    // drawing is a new image on every paint, and drawings that look alike share one layer.
    static QString pixelsKey(const QImage &image);

    std::size_t size() const { return entries_.size(); }

private:
    std::size_t capacity_;
    std::list<std::pair<QString, QImage>> entries_; // most recent first
};
