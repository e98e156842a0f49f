// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/imageio/lazy_library.h"

using gm::platform::imageio::LazyLibrary;

namespace {

using Cosine = double (*)(double);

// The C library's maths part: present on every system the program runs on.
constexpr const char* kMaths = "libm.so.6";

TEST(LazyLibrary, WaitWithoutStartLoadsOnTheCallingThread) {
    std::thread::id readyOn;
    LazyLibrary library(kMaths, {"cos"}, [&](const std::vector<void*>& symbols) {
        readyOn = std::this_thread::get_id();
        return reinterpret_cast<Cosine>(symbols.at(0))(0.0) == 1.0 ? "" : "cos is not cos";
    });
    ASSERT_TRUE(library.wait()) << library.failure();
    EXPECT_EQ(readyOn, std::this_thread::get_id());
    EXPECT_TRUE(library.failure().empty());
    ASSERT_EQ(library.symbols().size(), 1u);
    EXPECT_DOUBLE_EQ(reinterpret_cast<Cosine>(library.symbols()[0])(0.0), 1.0);
    // Loaded once: later waits and starts change nothing.
    library.start();
    EXPECT_TRUE(library.wait());
}

// A waiter that comes while the loading thread is still at work blocks until it is done, and
// then finds the library usable. The ready function holds the load until the waiter is blocked.
TEST(LazyLibrary, AWaiterBlocksUntilTheLoadingThreadIsDone) {
    std::promise<void> waiterBlocked;
    std::thread::id readyOn;
    LazyLibrary library(kMaths, {"cos"}, [&](const std::vector<void*>&) {
        waiterBlocked.get_future().wait();
        readyOn = std::this_thread::get_id();
        return std::string();
    });
    library.setWaitObserver([&] { waiterBlocked.set_value(); });
    library.start();
    EXPECT_TRUE(library.wait()) << library.failure();
    EXPECT_NE(readyOn, std::thread::id());
    EXPECT_NE(readyOn, std::this_thread::get_id());
    EXPECT_NE(library.symbols().at(0), nullptr);
}

TEST(LazyLibrary, SeveralWaitersAllSeeOneLoad) {
    int loads = 0;
    LazyLibrary library(kMaths, {"cos", "sin"}, [&](const std::vector<void*>&) {
        ++loads;
        return std::string();
    });
    library.start();
    std::vector<std::future<bool>> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.push_back(std::async(std::launch::async, [&] { return library.wait(); }));
    }
    for (auto& waiter : waiters) EXPECT_TRUE(waiter.get());
    EXPECT_EQ(loads, 1);
}

// A library that cannot be used says why, in words that name what is missing, to every waiter;
// the ready function never runs for a library that did not load whole.
TEST(LazyLibrary, AFailedLoadReportsWhy) {
    struct Case {
        const char* file;
        std::vector<std::string> symbols;
        const char* readyFailure;
        std::string expected;
        bool readyRuns;
    };
    const std::vector<Case> cases{
        {"libgm-no-such-library.so.1", {"cos"}, "", "cannot open libgm-no-such-library.so.1: ",
         false},
        {kMaths, {"cos", "gm_no_such_function"}, "", "libm.so.6 lacks gm_no_such_function", false},
        {kMaths, {"cos"}, "built for another version", "built for another version", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + std::string(" ") + c.readyFailure);
        bool ran = false;
        LazyLibrary library(c.file, c.symbols, [&](const std::vector<void*>&) {
            ran = true;
            return std::string(c.readyFailure);
        });
        library.start();
        EXPECT_FALSE(library.wait());
        EXPECT_EQ(library.failure().substr(0, c.expected.size()), c.expected);
        EXPECT_EQ(ran, c.readyRuns);
        // Asking again gives the same answer and loads nothing more.
        EXPECT_FALSE(library.wait());
    }
}

}  // namespace
