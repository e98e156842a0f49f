// SPDX-License-Identifier: MIT
// Two listings of one folder scanner that overlap, held at the point where they publish by the
// scanner's publish hook, so that each order of publishing is forced without sleeps.

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "platform/dispatch/dispatch.h"
#include "sources/scanner_local.h"
#include "sources_test_support.h"

using namespace gm::sources;
namespace fs = std::filesystem;

namespace {

// Holds each listing that reaches the publish hook until the test lets it go; listings are
// numbered from 1 in the order they arrive.
class ListingGate {
  public:
    ListingGate() {
        Scanner::setPublishHook([this](Scanner&) { arrive(); });
    }
    ~ListingGate() { Scanner::setPublishHook(nullptr); }
    ListingGate(const ListingGate&) = delete;
    ListingGate& operator=(const ListingGate&) = delete;

    // Serves the main queue (a listing may make children there) until `count` have arrived.
    bool waitForArrivals(int count) {
        return gm::platform::runMainUntil(
            [&] {
                std::lock_guard lock(_mutex);
                return _arrived >= count;
            },
            20.0);
    }
    void release(int listing) {
        std::lock_guard lock(_mutex);
        _released.insert(listing);
        _changed.notify_all();
    }

  private:
    void arrive() {
        std::unique_lock lock(_mutex);
        const int me = ++_arrived;
        _changed.wait(lock, [&] { return _released.count(me) != 0; });
    }

    std::mutex _mutex;
    std::condition_variable _changed;
    int _arrived = 0;
    std::set<int> _released;
};

std::vector<std::string> imagePaths(Scanner& scanner) {
    std::vector<std::string> paths;
    for (const auto& image : *scanner.images()) paths.push_back(image->path());
    return paths;
}

// Which of the two overlapping listings publishes first.
struct OverlapCase {
    const char* name;
    int firstToPublish;
};
const OverlapCase kOverlapCases[] = {{"older listing publishes first", 1},
                                     {"newer listing publishes first", 2}};

}  // namespace

// The older listing sees b.jpg and the folder c, the newer one sees them deleted again: in
// whichever order they publish, the scanner ends with what the newer one saw.
TEST(ScannerOverlap, TheNewestListingDecidesWhateverOrderTheyPublishIn) {
    for (const OverlapCase& c : kOverlapCases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        dir.writeFile("a.jpg");
        auto scanner = ScannerLocal::init(dir.root(), nullptr, ScannerSortKey::name);
        scanner->load();
        dir.writeFile("b.jpg");
        dir.makeFolder("c");

        ListingGate gate;
        std::thread older([&] { scanner->reload(); });
        ASSERT_TRUE(gate.waitForArrivals(1));
        fs::remove(dir.path("b.jpg"));
        fs::remove(dir.path("c"));
        std::thread newer([&] { scanner->reload(); });
        ASSERT_TRUE(gate.waitForArrivals(2));
        const int last = 3 - c.firstToPublish;
        gate.release(c.firstToPublish);
        (c.firstToPublish == 1 ? older : newer).join();
        gate.release(last);
        (last == 1 ? older : newer).join();

        EXPECT_EQ(imagePaths(*scanner), std::vector<std::string>{dir.path("a.jpg")});
        EXPECT_TRUE(scanner->dirs()->empty());
        EXPECT_EQ(scanner->imageIndex(), 0);
    }
}
