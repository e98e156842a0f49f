// SPDX-License-Identifier: MIT
#pragma once

// A private session bus (its own dbus-daemon) and a fake screen-saver service on it that hands
// out cookies and records the inhibits it holds, served from a thread of its own so that the
// test's thread may block on its calls.

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace gm::testing {

class PrivateBus {
  public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    // Empty when the daemon could not start.
    const std::string& address() const { return _address; }

  private:
    struct Daemon;
    std::unique_ptr<Daemon> _daemon;
    std::string _address;
};

class FakeScreenSaver {
  public:
    explicit FakeScreenSaver(const std::string& busAddress);
    ~FakeScreenSaver();
    FakeScreenSaver(const FakeScreenSaver&) = delete;
    FakeScreenSaver& operator=(const FakeScreenSaver&) = delete;

    bool isServing() const;
    // "Inhibit <application> <reason> <cookie>" and "UnInhibit <cookie>", in order.
    std::vector<std::string> calls() const;
    std::set<std::uint32_t> held() const;

    struct State {
        mutable std::mutex mutex;
        std::vector<std::string> calls;
        std::set<std::uint32_t> held;
        std::uint32_t next = 1;
    };

  private:
    struct Service;
    std::shared_ptr<State> _state;
    std::unique_ptr<Service> _service;
};

}  // namespace gm::testing
