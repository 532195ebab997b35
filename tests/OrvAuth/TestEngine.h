/*
 * Gives tests a small engine with plain settable state and fixed answers: it always counts as a
 * main view and never as onboarding. Tests point the cache folder at a place of their own through
 * caches, and name in refusedCacheEntry an entry that must not go away.
 */
#pragma once

#include "OrvAuth/HistoryInterfaceEngine.h"

#include <QFileInfo>

struct TestBaseView : BaseViewRepresentable {};

// A conformer holding each piece of state in a History, as the application's engine does.
class TestEngine : public HistoryInterfaceEngine {
public:
    TestEngine() : HistoryInterfaceEngine(std::make_shared<TestBaseView>())
    {
        colors_.success = Qt::green, colors_.error = Qt::red, colors_.warning = Qt::yellow;
    }

    const ColorSet &colors() const override { return colors_; }
    bool isNotOnboarding() const override { return true; }
    bool isMainView() const override { return true; }
    bool loadIndefinite() const override { return load_; }
    void setLoadIndefinite(bool on) override { load_ = on; }
    std::optional<QColor> edgeColor() const override { return edge_; }
    void setEdgeColor(std::optional<QColor> c) override { edge_ = c; }
    QString cachesFolder() const override { return caches; }
    // Only the last path component is compared, so that name is refused in whatever folder it
    // lies; other paths are really removed by the base class.
    QString removeCacheEntry(const QString &path) override
    {
        if (QFileInfo(path).fileName() == refusedCacheEntry)
            return QStringLiteral("Permission denied");
        return InterfaceEngine::removeCacheEntry(path);
    }

    QString caches;
    QString refusedCacheEntry;   // the entry of the cache folder whose removal fails

private:
    ColorSet colors_;
    bool load_ = false;
    std::optional<QColor> edge_;
};
