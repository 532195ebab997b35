#pragma once

#include "ui-kit/PreviewMode.h"

#include "widgets/loading/RecordViewBase.h"

#include <QtGlobal>

#include <functional>
#include <optional>

// The view of a record its owner may not have yet: the record's content, or, while it is missing, the
// content of a sample record as a shimmering skeleton that clicks pass through. In preview mode
// (PELMOX_PREVIEW=1) the sample record stands in for a missing one.
template <class T>
class OptionalView : public RecordViewBase {
public:
    using ContentProvider = std::function<QWidget *(const T &)>;

    OptionalView(T skeletonValue, std::optional<T> optionalValue, ContentProvider contentProvider,
                 QWidget *parent = nullptr)
        : RecordViewBase(parent), skeletonValue_(std::move(skeletonValue)), contentProvider_(std::move(contentProvider))
    {
        setValue(std::move(optionalValue));
    }

    const std::optional<T> &value() const { return value_; }

    void setValue(std::optional<T> value)
    {
        value_ = std::move(value);
        if (!value_ && isPreviewMode())
            value_ = skeletonValue_;
        if (value_)
            showContent(contentProvider_(*value_));
        else if (state() != State::skeleton || !current())
            showSkeleton(contentProvider_(skeletonValue_), true);
    }

private:
    T skeletonValue_;
    ContentProvider contentProvider_;
    std::optional<T> value_;
};
