#pragma once

#include <QObject>
#include <QPointer>

#include <concepts>

// A weak link to a QObject through one of its interfaces: empty once the object is destroyed.
// Read it on the thread the object lives on.
template <class Interface>
class WeakLink {
public:
    WeakLink() = default;
    template <class T>
    requires std::derived_from<T, QObject> && std::derived_from<T, Interface> WeakLink(T *object)
        : object_(object), interface_(object)
    {
    }

    Interface *get() const { return object_ ? interface_ : nullptr; }

private:
    QPointer<QObject> object_;
    Interface *interface_ = nullptr;
};
