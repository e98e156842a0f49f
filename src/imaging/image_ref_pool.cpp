// SPDX-License-Identifier: MIT
#include "imaging/image_ref_pool.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "foundation/cg_context_maker.h"
#include "imaging/saturating.h"
#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"

namespace gm::imaging {
namespace {

using WeakRef = std::weak_ptr<ImageRef>;

// The registry in its order, with a hash index by path whose buckets keep that order.
struct Registry {
    // Guards both `refs` and `byPath`, which must change together under one hold. It is not
    // recursive, so code running under it must not call a pool function that takes it again.
    std::mutex mutex;
    std::vector<WeakRef> refs;
    std::unordered_map<std::string, std::vector<WeakRef>> byPath;

    // The caller holds the mutex. Needed after `refs` is pruned or reordered: walking it in order
    // gives each bucket that same order, and dead wrappers stay out of the index.
    void rebuildIndex() {
        byPath.clear();
        for (const auto& weak : refs) {
            if (auto ref = weak.lock()) byPath[ref->path()].push_back(weak);
        }
    }
};

Registry& registry() {
    // Allocated once and never destroyed, so threads still running while the process exits can use
    // it.
    static Registry* instance = new Registry();
    return *instance;
}

// The sum of the last recount, not a live figure: decoding or clearing frames does not move it
// until an update or a trim stores a new one.
std::atomic<std::uint64_t> gTotal{0};
std::atomic<std::uint64_t> gMaxMemory{0};
std::atomic<bool> gUpdateScheduled{false};
std::atomic<bool> gTrimScheduled{false};

bool sameObject(const WeakRef& a, const WeakRef& b) {
    // Compares ownership instead of addresses, which also works for expired wrappers and needs no
    // lock on either reference.
    return !a.owner_before(b) && !b.owner_before(a);
}

ImageRefPtr findLocked(Registry& r, const std::string& path) {
    auto bucket = r.byPath.find(path);
    if (bucket == r.byPath.end()) return nullptr;
    for (const auto& weak : bucket->second) {
        // A dead wrapper can stand ahead of a live one when a picture was released and made again
        // before a trim, so the search goes on past it.
        if (auto ref = weak.lock()) return ref;
    }
    return nullptr;
}

void registerLocked(Registry& r, const ImageRefPtr& ref) {
    const WeakRef weak = ref;
    auto& bucket = r.byPath[ref->path()];
    // Duplicates are judged by object, not by path: two references with the same path can both be
    // registered, and lookups then give the earlier live one.
    if (std::any_of(bucket.begin(), bucket.end(),
                    [&](const auto& w) { return sameObject(w, weak); })) {
        return;
    }
    bucket.push_back(weak);
    r.refs.push_back(weak);
}

// Runs `task` on the main thread after `seconds` of the timer service in force.
void scheduleOnMain(double seconds, platform::Task task) {
    // Arming happens on the main thread, so for a caller elsewhere the delay counts from when that
    // thread gets to it.
    auto arm = [seconds, task = std::move(task)] {
        platform::TimerService::current().schedule(seconds, false, task);
    };
    if (platform::isMainThread()) {
        arm();
    } else {
        platform::mainAsync(std::move(arm));
    }
}

}  // namespace

ImageRefPtr ImageRefPool::find(const std::string& path) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return findLocked(r, path);
}

void ImageRefPool::registerRef(const ImageRefPtr& ref) {
    if (!ref) return;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    registerLocked(r, ref);
}

std::size_t ImageRefPool::registrySize() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.refs.size();
}

std::uint64_t ImageRefPool::computeTotal() {
    std::vector<WeakRef> snapshot;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        // Copied so that the costs are read outside the registry's lock; a reference whose last
        // other owner lets go during the walk is then destroyed outside it too.
        snapshot = r.refs;
    }
    std::uint64_t sum = 0;
    bool sawDead = false;
    for (const auto& weak : snapshot) {
        if (auto ref = weak.lock()) {
            sum = saturatingAdd(sum, ref->memoryCost());
        } else {
            sawDead = true;
        }
    }
    if (sawDead) scheduleTrim();
    return sum;
}

std::uint64_t ImageRefPool::total() {
    return gTotal.load();
}

std::uint64_t ImageRefPool::maxMemory() {
    return gMaxMemory.load();
}

void ImageRefPool::setMaxMemory(std::uint64_t bytes) {
    const std::uint64_t old = gMaxMemory.exchange(bytes);
    // Only a lower limit can put the present total above it, so raising the limit asks for
    // nothing.
    if (bytes < old) scheduleTrim();
}

bool ImageRefPool::refusesDecode(std::int64_t pixelCount) {
    // A negative count (a drawing with a negative side) costs nothing rather than wrapping.
    const std::uint64_t pixels = pixelCount > 0 ? static_cast<std::uint64_t>(pixelCount) : 0;
    const std::uint64_t cost = saturatingMul(pixels, 8);
    // With a total of 92,000,000 and a limit of 100,000,000, a picture of 1,000,000 pixels costs
    // 8,000,000 and is refused, as reaching the limit counts. Until a limit is set it is 0, and
    // everything is refused.
    return saturatingAdd(gTotal.load(), cost) >= gMaxMemory.load();
}

void ImageRefPool::scheduleUpdate() {
    // The exchange lets one caller arm the timer; later requests merge into it until update clears
    // the flag.
    if (gUpdateScheduled.exchange(true)) return;
    scheduleOnMain(2.0, [] { update(); });
}

void ImageRefPool::scheduleTrim() {
    if (gTrimScheduled.exchange(true)) return;
    scheduleOnMain(1.0, [] { trim(); });
}

bool ImageRefPool::updateScheduled() {
    return gUpdateScheduled.load();
}

bool ImageRefPool::trimScheduled() {
    return gTrimScheduled.load();
}

void ImageRefPool::update() {
    if (!platform::isMainThread()) {
        platform::mainAsync([] { update(); });
        return;
    }
    // Cleared before counting, so a change that arrives during the count can schedule another
    // update.
    gUpdateScheduled.store(false);
    const std::uint64_t sum = computeTotal();
    gTotal.store(sum);
    if (gMaxMemory.load() < sum) scheduleTrim();
}

}  // namespace gm::imaging

namespace gm::imaging {
namespace {

struct TrimEntry {
    WeakRef ref;
    bool alive = false;
    std::uint64_t priority = 0;
    std::uint64_t cost = 0;
};

// Dead wrappers first; then the higher cache priority; then the smaller cost. The keys are
// read once, so a priority changed meanwhile cannot break the sort.
bool trimsBefore(const TrimEntry& a, const TrimEntry& b) {
    if (a.alive != b.alive) return !a.alive;
    if (a.priority != b.priority) return a.priority > b.priority;
    return a.cost < b.cost;
}

// Drops dead wrappers; true when any was dropped.
bool pruneRegistry() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.refs.empty()) return false;
    std::vector<WeakRef> live;
    for (const auto& weak : r.refs) {
        if (!weak.expired()) live.push_back(weak);
    }
    // Nothing died, so the order and the index still match and need no rebuild.
    if (live.size() == r.refs.size()) return false;
    r.refs = std::move(live);
    r.rebuildIndex();
    return true;
}

// Sorts the registry itself into the trim order and answers that order.
std::vector<WeakRef> sortRegistryForTrim() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<TrimEntry> entries;
    entries.reserve(r.refs.size());
    for (const auto& weak : r.refs) {
        TrimEntry entry{weak};
        if (auto ref = weak.lock()) {
            entry.alive = true;
            entry.priority = ref->cachePriority();
            entry.cost = ref->memoryCost();
        }
        entries.push_back(std::move(entry));
    }
    // Stable, so equal entries keep their earlier order. As the result replaces the registry's
    // order, it also decides the order of images in stackedImage.
    std::stable_sort(entries.begin(), entries.end(), trimsBefore);
    r.refs.clear();
    for (auto& entry : entries) r.refs.push_back(std::move(entry.ref));
    r.rebuildIndex();
    return r.refs;
}

// Run in this order, from mildest to harshest; the last two differ only in the flag given to
// clearThumbnails.
enum class TrimPass { unloadUnused, clearUnheld, clearAll };

// One walk over the order; false once the total fell below the limit.
bool trimPass(const std::vector<WeakRef>& order, TrimPass pass, std::uint64_t& total,
              std::uint64_t limit) {
    for (const auto& weak : order) {
        if (auto ref = weak.lock()) {
            // Takes the whole cost off, then adds back what remains: from 900, a reference costing
            // 300 that keeps 50 leaves 650. Saturation stops a cost that grew since the count from
            // wrapping the total.
            total = saturatingSub(total, ref->memoryCost());
            if (pass == TrimPass::unloadUnused) {
                // At most one owner besides this walk's own hold (the scanner listing it).
                if (ref.use_count() <= 2) ref->unload(nullptr);
            } else {
                ref->clearThumbnails(pass == TrimPass::clearAll);
            }
            // The walk's own hold must go before the second lock; if it was the last one, the
            // reference is gone and nothing is added back.
            ref.reset();
            if (auto again = weak.lock()) total = saturatingAdd(total, again->memoryCost());
        }
        if (total < limit) return false;
    }
    return true;
}

}  // namespace

void ImageRefPool::trim() {
    if (!platform::isMainThread()) {
        platform::mainAsync([] { trim(); });
        return;
    }
    // Without dead wrappers the total of the last recount is used as it stands.
    if (pruneRegistry()) gTotal.store(computeTotal());
    // Integer division first: a limit of 1,000,000,005 bytes gives 800,000,000.
    const std::uint64_t limit = (gMaxMemory.load() / 10) * 8;
    std::uint64_t running = gTotal.load();
    if (running >= limit) {
        const auto order = sortRegistryForTrim();
        // Each pass walks the same order and carries `running` on; the first to bring it below the
        // limit ends the trim.
        for (auto pass : {TrimPass::unloadUnused, TrimPass::clearUnheld, TrimPass::clearAll}) {
            if (!trimPass(order, pass, running, limit)) break;
        }
    }
    // `running` was only an estimate, so the stored total is counted afresh.
    gTotal.store(computeTotal());
    // Cleared last: while it is set, a request made during the trim, such as computeTotal's on a
    // dead wrapper, arms no further timer.
    gTrimScheduled.store(false);
}

platform::Image ImageRefPool::stackedImage(const std::vector<std::string>& paths, bool card,
                                           Size size) {
    std::vector<WeakRef> snapshot;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        snapshot = r.refs;
    }
    std::vector<platform::Image> images;
    for (const auto& weak : snapshot) {
        auto ref = weak.lock();
        // Walks the registry rather than `paths`, so a path listed twice adds its image once and
        // an unregistered one is skipped.
        if (!ref || std::find(paths.begin(), paths.end(), ref->path()) == paths.end()) continue;
        if (auto image = ref->cachedThumbnail(0, std::nullopt); !image.isNull()) {
            images.push_back(std::move(image));
        }
    }
    if (images.empty()) return {};
    auto stacked = foundation::CGContextMaker::stackedImage(
        images, card ? foundation::Card::white : foundation::Card::none, size);
    return stacked.value_or(platform::Image());
}

ImageRefPtr ImageRefPool::findOrRegister(const std::string& path,
                                         const std::function<ImageRefPtr()>& make) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (auto found = findLocked(r, path)) return found;
    // `make` runs under the lock, so it must not call back into the registry. A null result is not
    // registered, and the next request tries again.
    ImageRefPtr made = make();
    if (made) registerLocked(r, made);
    return made;
}

}  // namespace gm::imaging
