// SPDX-License-Identifier: MIT
#include "sources/scanner_pool.h"

#include "foundation/utilities.h"
#include "imaging/image_ref_type.h"
#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"
#include "platform/files/file_path.h"
#include "sources/path_helpers.h"
#include "sources/scanner_local.h"
#include "sources/scanner_pool_state.h"
#include "sources/scanner_zip.h"

namespace gm::sources {
using pool_detail::onMain;
using pool_detail::state;

namespace {

// Entries the registry may hold before dead ones are cleaned out, and the delay of a clean-up.
constexpr std::size_t kCleanThreshold = 1000;
constexpr double kCleanDelaySeconds = 1.0;

// Works on a copy of the registry, because url() takes the scanner's own lock and releasing the
// last reference runs its destructor, neither of which belongs under the pool's lock. The current
// url is compared, not the registered one, so a folder scanner turned into a list scanner is no
// longer found.
template <typename Accept>
ScannerPtr findWhere(const std::string& url, Accept accept) {
    std::vector<ScannerPool::ScannerWrap> snapshot = ScannerPool::scanners();
    for (const auto& entry : snapshot) {
        ScannerPtr scanner = entry.scanner.lock();
        if (scanner && scanner->url() == url && accept(*scanner)) return scanner;
    }
    return nullptr;
}

}  // namespace

std::vector<ScannerPool::ScannerWrap> ScannerPool::scanners() {
    std::lock_guard lock(state().mutex);
    // The entries hold weak pointers, so a copy keeps no scanner alive.
    return state().scanners;
}

std::vector<std::shared_ptr<FileWatcher>> ScannerPool::watchers() {
    std::lock_guard lock(state().mutex);
    return state().watchers;
}

bool ScannerPool::cleanScheduled() {
    std::lock_guard lock(state().mutex);
    return state().cleanScheduled;
}

ScannerPtr ScannerPool::find(const std::string& url) {
    return findWhere(url, [](const Scanner&) { return true; });
}

ScannerPtr ScannerPool::scannerFor(const std::vector<std::string>& urls, const ScannerPtr& parent,
                                   ScannerSortKey sortKey) {
    // No path at all also comes here, gives an empty list scanner and so returns null.
    if (urls.size() != 1) {
        ScannerPtr list = listScanner(urls, parent, sortKey);
        return list->isEmpty() ? nullptr : list;
    }
    // Registered scanners are matched by exact text, so the path has to be canonical before it is
    // compared or split.
    const std::string url = platform::canonicalPath(urls.front());
    switch (imaging::detectUrlType(url).first) {
        case imaging::UrlType::Dir:
            return local(url, parent, sortKey);
        case imaging::UrlType::Zip:
            return zip(url, 0, true, parent, sortKey);
        case imaging::UrlType::Pic: {
            ScannerPtr folder = local(platform::parentPath(url), parent, sortKey);
            const auto index = folder->indexOfUrl(url);
            // A picture the folder does not list falls back to the first position.
            folder->setImageIndex(index ? static_cast<std::int64_t>(*index) : 0);
            return folder;
        }
        case imaging::UrlType::Unknown:
        case imaging::UrlType::NotExist:
            return nullptr;
    }
    return nullptr;
}

ScannerPtr ScannerPool::local(const std::string& path, const ScannerPtr& parent,
                              ScannerSortKey sortKey) {
    const std::string url = platform::canonicalPath(path);
    // The common case, answered without a hop to the main thread. A scanner found here keeps its
    // own parent and sort key; the arguments count only for a new one.
    if (ScannerPtr found = find(url)) return found;
    ScannerPtr result;
    // Looking up again on the main thread makes finding and registering one step, so two
    // listings asking for the same folder at once get one scanner.
    onMain([&] {
        if ((result = find(url))) return;
        auto scanner = ScannerLocal::init(url, parent, sortKey);
        // Registered before it is watched, since the event handler finds scanners through the
        // registry and would otherwise miss the first events.
        add(scanner);
        watch(url);
        scanner->startFolderWatch();
        result = std::move(scanner);
    });
    return result;
}

ScannerPtr ScannerPool::zip(const std::string& path, std::uint64_t fileSize, bool lookupSize,
                            const ScannerPtr& parent, ScannerSortKey sortKey) {
    const std::string url = platform::canonicalPath(path);
    // Narrows the lookup to archives: a folder scanner registered under the same path is passed
    // over, whereas local() accepts either kind.
    auto isZip = [](const Scanner& s) { return dynamic_cast<const ScannerZip*>(&s) != nullptr; };
    if (ScannerPtr found = findWhere(url, isZip)) return found;
    // Read after the lookup has failed and before the hop, so a known archive costs no file access
    // and a background caller does not make the main thread wait for the disk.
    if (lookupSize) fileSize = foundation::fileSize(url);
    ScannerPtr result;
    onMain([&] {
        if ((result = findWhere(url, isZip))) return;
        result = ScannerZip::init(url, fileSize, parent, sortKey);
        add(result);
    });
    return result;
}

ScannerPtr ScannerPool::listScanner(const std::vector<std::string>& urls, const ScannerPtr& parent,
                                    ScannerSortKey sortKey) {
    return ScannerLocal::initWithUrls(fileUrls(urls), parent, sortKey);
}

void ScannerPool::add(const ScannerPtr& scanner) {
    onMain([&] {
        bool crowded = false;
        {
            std::lock_guard lock(state().mutex);
            auto& list = state().scanners;
            // Compared by owner, so that no scanner is briefly held (and maybe freed) here.
            for (const auto& entry : list) {
                const bool same =
                    !entry.scanner.owner_before(scanner) && !scanner.owner_before(entry.scanner);
                // A scanner already registered is not entered twice, so calling add again is
                // harmless.
                if (same && !entry.scanner.expired()) return;
            }
            list.push_back({scanner, scanner->url()});
            crowded = list.size() > kCleanThreshold;
        }
        // Called after the lock is released because scheduleClean takes the same mutex. The 1001st
        // entry is the first to trigger it.
        if (crowded) scheduleClean();
    });
}

void ScannerPool::scheduleClean() {
    {
        std::lock_guard lock(state().mutex);
        if (state().cleanScheduled) return;
        // Set before the timer starts and cleared by clean(), so a burst of additions past the
        // threshold leads to one clean-up.
        state().cleanScheduled = true;
    }
    platform::TimerService::current().schedule(kCleanDelaySeconds, false, [] { clean(); });
}

void ScannerPool::clean() {
    onMain([] {
        std::vector<std::string> lost;
        std::vector<ScannerWrap> dropped;  // freed outside the lock
        {
            std::lock_guard lock(state().mutex);
            std::vector<ScannerWrap> kept;
            for (auto& entry : state().scanners) {
                // A scanner that dies right after this check stays in the registry as a dead entry
                // until a later clean-up; lookups skip it.
                if (!entry.scanner.expired()) {
                    kept.push_back(std::move(entry));
                } else {
                    // A dead scanner can no longer be asked for its url, which is why the registry
                    // recorded it.
                    if (entry.url) lost.push_back(*entry.url);
                    dropped.push_back(std::move(entry));
                }
            }
            // Every live entry was moved into kept, so the registry takes it even when nothing
            // died.
            state().scanners = std::move(kept);
            // Cleared under the same lock that replaces the registry, so the next crowded add can
            // schedule again.
            state().cleanScheduled = false;
        }
        if (dropped.empty()) return;
        // Catches roots that outlived their scanner. If /a goes while /a/b lives, the watcher of
        // /a stays; when /a/b goes, unwatch looks for a root named /a/b and finds none. The dead
        // entry of /a leads back to that watcher here. unwatch takes the pool's lock itself, so
        // this runs after its release.
        for (const std::string& url : lost) unwatch(url);
    });
}

// The url is copied into the task, as the scanner that owned it is gone when the task runs. If a
// new scanner for the folder has been registered by then, unwatch sees it and keeps the watcher.
void ScannerPool::scannerGone(const std::string& url) {
    // Asynchronous: a scanner may go on any thread, even while the main thread waits.
    platform::mainAsync([url] { unwatch(url); });
}

}  // namespace gm::sources
