// SPDX-License-Identifier: MIT
#pragma once

// A box that holds an object weakly, for listener lists: it never keeps the object alive, and
// whoever walks a list of them skips (and may drop) the boxes whose object is gone. Value type;
// a box is read on the thread that owns its list.

#include <memory>

namespace gm::foundation {

template <class T = void>
struct WeakWrap {
    std::weak_ptr<T> raw;

    WeakWrap() = default;
    explicit WeakWrap(const std::shared_ptr<T>& object) : raw(object) {}
    // The object while it lives, else null.
    std::shared_ptr<T> get() const { return raw.lock(); }
    bool isGone() const { return raw.expired(); }
};

}  // namespace gm::foundation
