#pragma once

#include "service/NetworkLoader.h"
#include "widgets/loading/RecordViewBase.h"

#include <functional>

// A page's view of a loader: the content of the loaded record; while it loads, the content of a
// sample record as a skeleton that takes no input; after a failed load, a way to try again.
template <class T>
class LoaderView : public RecordViewBase {
public:
    using ContentProvider = std::function<QWidget *(const T &)>;

    LoaderView(NetworkLoader<T> &loader, T skeletonValue, ContentProvider contentProvider, QWidget *parent = nullptr)
        : RecordViewBase(parent), loader_(&loader), skeletonValue_(std::move(skeletonValue)),
          contentProvider_(std::move(contentProvider))
    {
        connect(&loader, &NetworkLoaderBase::changed, this, [this] { refresh(); });
        refresh();
    }

private:
    void refresh()
    {
        auto *loader = static_cast<NetworkLoader<T> *>(loader_.data());
        if (!loader)
            return;
        if (const auto &record = loader->value())
            showContent(contentProvider_(*record));
        else if (loader->failure())
            showFailure([weak = loader_] {
                if (weak)
                    static_cast<NetworkLoader<T> *>(weak.data())->load(false);
            });
        else if (state() != State::skeleton || !current())
            showSkeleton(contentProvider_(skeletonValue_), false);
    }

    QPointer<NetworkLoaderBase> loader_;
    T skeletonValue_;
    ContentProvider contentProvider_;
};
