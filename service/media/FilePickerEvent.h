/*
 * Carries either no request or one file picker request with its type, title and completion. The
 * optional inside is the only state, so an event is "none" exactly when it is empty.
 */
#pragma once

#include "service/media/OrvFileType.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// A request to let the user pick files of a kind.
class FilePickerEvent {
public:
    using Completion = std::function<void(const QList<QUrl> &)>;

    FilePickerEvent() = default; // none
    static FilePickerEvent none() { return {}; }
    static FilePickerEvent showFilePicker(OrvFileType type, std::optional<QString> title, Completion completion)
    {
        FilePickerEvent e;
        e.request_ = Request{std::move(type), std::move(title), std::move(completion)};
        return e;
    }

    bool isNone() const { return !request_.has_value(); }

    struct Request {
        OrvFileType type;
        std::optional<QString> title;
        Completion completion;
    };
    // Empty for a none event, so check before dereferencing; the reference is valid only as long
    // as the event.
    const std::optional<Request> &request() const { return request_; }

private:
    std::optional<Request> request_;
};
