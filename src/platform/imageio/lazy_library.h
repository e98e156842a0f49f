// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: a shared library opened on a background thread, so that the dynamic
// loader's work for a large library (mapping it and its dependencies, relocating them) runs
// beside the program's start instead of before main. Whoever needs the library waits for it.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gm::platform::imageio {

class LazyLibrary {
  public:
    // Runs on the loading thread once every symbol was found, with their addresses in the order
    // given; returns why the library is unusable, or an empty string when it is ready.
    using Ready = std::function<std::string(const std::vector<void*>& symbols)>;

    LazyLibrary(std::string fileName, std::vector<std::string> symbols, Ready ready = {});
    // Waits for a load still running.
    ~LazyLibrary();
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // Starts loading on a thread of its own; later calls do nothing.
    void start();
    // Waits until the library is loaded, loading it on the calling thread when start() was
    // never called. True when it is usable; otherwise failure() tells why.
    bool wait();
    // The addresses of the symbols, in the order given; valid after wait() returned true.
    const std::vector<void*>& symbols() const { return _addresses; }
    // Why the library is unusable ("cannot open libx.so.1: ...", "libx.so.1 lacks x_open", or
    // the ready function's reason); empty while it is usable or not yet loaded.
    const std::string& failure() const { return _failure; }

    // Called by wait() on the waiting thread just before it blocks for a load still running.
    void setWaitObserver(std::function<void()> observer);

  private:
    enum class State { Idle, Loading, Done };
    void load();

    const std::string _fileName;
    const std::vector<std::string> _symbolNames;
    const Ready _ready;
    std::mutex _mutex;
    std::condition_variable _done;
    State _state = State::Idle;
    std::function<void()> _waitObserver;
    std::vector<void*> _addresses;
    std::string _failure;
    std::thread _thread;
};

}  // namespace gm::platform::imageio
