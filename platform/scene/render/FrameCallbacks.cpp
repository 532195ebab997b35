/*
 * Keeps a shared list of callbacks and calls them with the scene time. FrameCallbacks owns the
 * list and tokens hold it weakly, so a token can tell whether the list still exists before it
 * removes its entry by id. Ids rise and are not reused, which lets call() check its copy against
 * the live list.
 */
#include "platform/scene/render/FrameCallbacks.h"

#include <algorithm>

namespace scene::render {

struct FrameCallbackToken::Entries {
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<FrameCallbacks::Callback> callback;
    };
    std::vector<Entry> entries;
    std::uint64_t nextId = 1;
    std::function<void()> emptied;
};

FrameCallbackToken::FrameCallbackToken(FrameCallbackToken &&other) noexcept
    : list_(std::move(other.list_)), id_(other.id_)
{
    other.list_.reset();
}

FrameCallbackToken &FrameCallbackToken::operator=(FrameCallbackToken &&other) noexcept
{
    if (this != &other) {
        reset();
        list_ = std::move(other.list_);
        id_ = other.id_;
        other.list_.reset();
    }
    return *this;
}

// Lets go of the list before erasing, so a second reset does nothing. The emptied hook runs only
// if this removal took out the last entry.
void FrameCallbackToken::reset()
{
    const auto list = list_.lock();
    list_.reset();
    if (list && std::erase_if(list->entries, [this](const Entries::Entry &entry) { return entry.id == id_; }) > 0
        && list->entries.empty() && list->emptied)
        list->emptied();
}

FrameCallbacks::FrameCallbacks() : entries_(std::make_shared<FrameCallbackToken::Entries>()) {}

FrameCallbackToken FrameCallbacks::add(Callback callback)
{
    const std::uint64_t id = entries_->nextId++;
    // Shared ownership keeps a callback alive in call()'s copy even while it removes itself.
    entries_->entries.push_back({id, std::make_shared<Callback>(std::move(callback))});
    return {entries_, id};
}

void FrameCallbacks::call(double sceneTime) const
{
    // Callbacks may change the list while they run: call a copy, skipping those removed meanwhile.
    const auto snapshot = entries_->entries;
    // With ids 1, 2 and 3, where 1 removes 2 and adds 4, this call runs 1 and 3; 4 waits for the
    // next call.
    for (const auto &entry : snapshot) {
        const auto &current = entries_->entries;
        const bool registered = std::any_of(current.begin(), current.end(),
                                            [&entry](const auto &other) { return other.id == entry.id; });
        if (registered)
            (*entry.callback)(sceneTime);
    }
}

void FrameCallbacks::setEmptied(std::function<void()> emptied)
{
    entries_->emptied = std::move(emptied);
}

bool FrameCallbacks::isEmpty() const
{
    return entries_->entries.empty();
}

} // namespace scene::render
