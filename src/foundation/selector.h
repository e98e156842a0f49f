// SPDX-License-Identifier: MIT
#pragma once

// A member operation of a listener's holder class that receives a notification: the form a
// selector listener takes in C++. Two selectors are equal when they name the same member of the
// same class. Value type: any thread.

#include <any>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

namespace gm::foundation {

using UserInfo = std::map<std::string, std::any>;

// What a listener receives: the event's name, the holder of the newest live listener, and the
// payload given to the emit.
struct Notification {
    std::string name;
    std::shared_ptr<void> object;
    std::optional<UserInfo> userInfo;
};

class Selector {
  public:
    template <class T>
    Selector(void (T::*method)(const Notification&))  // NOLINT: converts like a method name
        : _class(typeid(T)), _send(&sendTo<T>) {
        static_assert(sizeof(method) <= sizeof(Bits));
        std::memcpy(_bits.data(), &method, sizeof(method));
    }

    // Calls the member on `holder`, which must be the T this selector was made for.
    void send(void* holder, const Notification& notification) const {
        _send(_bits, holder, notification);
    }
    friend bool operator==(const Selector& a, const Selector& b) {
        return a._class == b._class && a._bits == b._bits;
    }

  private:
    using Bits = std::array<unsigned char, 2 * sizeof(void*)>;
    template <class T>
    static void sendTo(const Bits& bits, void* holder, const Notification& notification) {
        void (T::*method)(const Notification&);
        std::memcpy(&method, bits.data(), sizeof(method));
        (static_cast<T*>(holder)->*method)(notification);
    }

    std::type_index _class;
    Bits _bits{};
    void (*_send)(const Bits&, void*, const Notification&);
};

}  // namespace gm::foundation
