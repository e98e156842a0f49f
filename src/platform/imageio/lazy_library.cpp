// SPDX-License-Identifier: MIT
#include "platform/imageio/lazy_library.h"

#include <dlfcn.h>

namespace gm::platform::imageio {

LazyLibrary::LazyLibrary(std::string fileName, std::vector<std::string> symbols, Ready ready)
    : _fileName(std::move(fileName)), _symbolNames(std::move(symbols)), _ready(std::move(ready)) {}

LazyLibrary::~LazyLibrary() {
    if (_thread.joinable()) _thread.join();
}

void LazyLibrary::start() {
    const std::lock_guard lock(_mutex);
    if (_state != State::Idle) return;
    _state = State::Loading;
    _thread = std::thread([this] { load(); });
}

bool LazyLibrary::wait() {
    std::unique_lock lock(_mutex);
    if (_state == State::Idle) {
        _state = State::Loading;
        lock.unlock();
        load();
        lock.lock();
    } else if (_state == State::Loading && _waitObserver) {
        _waitObserver();
    }
    _done.wait(lock, [this] { return _state == State::Done; });
    return _failure.empty();
}

void LazyLibrary::setWaitObserver(std::function<void()> observer) {
    const std::lock_guard lock(_mutex);
    _waitObserver = std::move(observer);
}

void LazyLibrary::load() {
    std::vector<void*> addresses;
    std::string failure;
    // Every relocation is made here, on the loading thread, rather than on first calls later.
    // The handle is never closed: the library stays for the life of the process.
    void* handle = ::dlopen(_fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        failure = "cannot open " + _fileName + (reason ? std::string(": ") + reason : "");
    }
    for (std::size_t i = 0; handle && i < _symbolNames.size() && failure.empty(); ++i) {
        void* address = ::dlsym(handle, _symbolNames[i].c_str());
        if (!address) failure = _fileName + " lacks " + _symbolNames[i];
        addresses.push_back(address);
    }
    // The addresses are published before the ready function runs, which may call through them
    // (it runs before any waiter is let go).
    {
        const std::lock_guard lock(_mutex);
        _addresses = std::move(addresses);
    }
    if (failure.empty() && _ready) failure = _ready(_addresses);
    const std::lock_guard lock(_mutex);
    _failure = failure.empty() ? std::string() : std::move(failure);
    _state = State::Done;
    _done.notify_all();
}

}  // namespace gm::platform::imageio
