// SPDX-License-Identifier: MIT
#include "sources/favorite_data.h"

#include <algorithm>
#include <map>

#include "foundation/record_shape.h"
#include "foundation/weak_wrap.h"
#include "imaging/image_ref_type.h"
#include "imaging/promise_work.h"
#include "imaging/work_queue.h"
#include "platform/files/file_path.h"
#include "platform/settings/settings_store.h"
#include "sources/path_helpers.h"
#include "sources/scanner_local.h"
#include "sources/scanner_pool.h"

namespace gm::sources {
namespace {

// Runs after the waiting listings (priority 3) on the shared queue.
constexpr std::uint64_t kValidationPriority = 100;

using Paths = std::vector<std::string>;

// State shared by all the functions below, keyed by tag. A key in cache means that the tag was
// read from the settings, even if its list is empty. The scanners are held weakly, so a list lives
// as long as its callers keep it. refusedFile names the settings file of the last refused save and
// is cleared when the next change begins.
struct Favorites {
    std::map<std::int64_t, Paths> cache;
    // The stored elements of each list that are no path, written back after the paths.
    std::map<std::int64_t, platform::SettingList> kept;
    std::map<std::int64_t, foundation::WeakWrap<Scanner>> scanners;
    std::optional<std::string> refusedFile;
};

Favorites& favorites() {
    // Allocated once and never deleted, so no destructor runs at exit while something may still
    // use it.
    static Favorites* instance = new Favorites();
    return *instance;
}

platform::SettingsStore& suite() {
    return platform::SettingsStore::suite("favorite");
}

std::string keyFor(std::int64_t tag) {
    return "favorite_tag_" + std::to_string(tag);
}

// The stored value of a tag as its cached paths and its kept elements; a value that is no list
// reads as no favourites, and the next save keeps it aside.
void decode(std::int64_t tag, const std::optional<platform::SettingValue>& stored) {
    const auto* list = stored ? stored->as<platform::SettingList>() : nullptr;
    // Indexing creates the entry even when the stored value turns out unusable, which stops
    // loadPaths() from decoding it again.
    Paths& paths = favorites().cache[tag];
    platform::SettingList& kept = favorites().kept[tag];
    paths.clear();
    kept.clear();
    if (list == nullptr) {
        // A missing value is an ordinary empty list and goes unreported; only a value of the wrong
        // type is reported.
        if (stored) foundation::reportUntakenValue(keyFor(tag), "a list");
        return;
    }
    // A stored list of "/a", 7, "/b" gives the paths "/a" and "/b" and keeps 7; the next save
    // writes "/a", "/b", 7.
    auto split = foundation::splitStoredRows(
        *list, [](const platform::SettingValue& item) { return item.is<std::string>(); },
        keyFor(tag));
    for (const platform::SettingValue& item : split.rows) paths.push_back(*item.as<std::string>());
    kept = std::move(split.others);
}

// The reference points into the map: it stays valid while other tags are loaded, but not past
// clearCache().
Paths& cached(std::int64_t tag) {
    FavoriteData::loadPaths(tag);
    return favorites().cache[tag];
}

bool containsPath(const Paths& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

bool removeFirst(Paths& paths, const std::string& path) {
    const auto found = std::find(paths.begin(), paths.end(), path);
    if (found == paths.end()) return false;
    paths.erase(found);
    return true;
}

// The paths that are gone; volume paths stay, as their volume may only be unmounted.
Paths missingPaths(const Paths& paths) {
    Paths missing;
    for (const std::string& path : paths) {
        if (!isVolumePath(path) && !fileExists(path)) missing.push_back(path);
    }
    return missing;
}

// The suite keeps a refused value in memory and would write it with a later change: the value
// stored before goes back in its place, as the list does.
void undoRefusedSave(std::int64_t tag, const std::optional<platform::SettingValue>& stored) {
    using Notice = platform::SettingsStore::RefusalNotice;
    if (stored) {
        suite().set(keyFor(tag), *stored, Notice::caller);
    } else {
        suite().remove(keyFor(tag), Notice::caller);
    }
    // Decoding again refills the cached list in place, so memory matches the restored setting and
    // the refused change is gone from both.
    decode(tag, stored);
    favorites().refusedFile = suite().filePath();
}

}  // namespace

void FavoriteData::loadPaths(std::int64_t tag) {
    auto& cache = favorites().cache;
    if (cache.count(tag) != 0) return;
    decode(tag, suite().value(keyFor(tag)));
}

bool FavoriteData::save(std::int64_t tag) {
    // A tag that was never read has nothing to write. Looking it up with find() avoids creating an
    // empty list that would replace the stored one.
    const auto found = favorites().cache.find(tag);
    if (found == favorites().cache.end()) return true;
    favorites().refusedFile.reset();
    platform::SettingList list(found->second.begin(), found->second.end());
    const platform::SettingList& kept = favorites().kept[tag];
    list.insert(list.end(), kept.begin(), kept.end());
    // Read before the write, since after a refusal the suite would return the refused value
    // instead.
    const auto stored = suite().value(keyFor(tag));
    if (!suite().setKeepingAside(keyFor(tag), std::move(list),
                                 platform::SettingsStore::RefusalNotice::caller)) {
        undoRefusedSave(tag, stored);
        return false;
    }
    // A list still in use gets the new paths at once; if none is alive, the cast yields null and
    // nothing more happens.
    const ScannerPtr live = favorites().scanners[tag].get();
    if (auto* local = dynamic_cast<ScannerLocal*>(live.get()))
        local->setUrls(fileUrls(found->second));
    return true;
}

std::optional<std::string> FavoriteData::refusedFile() {
    return favorites().refusedFile;
}

ScannerPtr FavoriteData::scanner(std::int64_t tag) {
    // Callers asking for the same tag share one list for as long as any of them holds it.
    if (ScannerPtr live = favorites().scanners[tag].get()) return live;
    const Paths& paths = cached(tag);
    ScannerPtr list = ScannerPool::listScanner(fileUrls(paths), nullptr, ScannerSortKey::name);
    // Fewer entries than paths suggests that some files are gone: with 5 paths, 3 folders and 1
    // image make 4, so a check is queued. The list is returned without waiting for it.
    if (list->dirs()->size() + list->images()->size() < paths.size()) validate(tag);
    favorites().scanners[tag] = foundation::WeakWrap<Scanner>(list);
    return list;
}

// True only if every path is a favourite, and therefore also for an empty request.
bool FavoriteData::contains(const std::vector<std::string>& urls, std::int64_t tag) {
    const Paths& paths = cached(tag);
    return std::all_of(urls.begin(), urls.end(), [&](const std::string& url) {
        return containsPath(paths, platform::canonicalPath(url));
    });
}

std::int64_t FavoriteData::add(const std::vector<std::string>& urls, std::int64_t tag) {
    favorites().refusedFile.reset();
    Paths& paths = cached(tag);
    std::int64_t count = 0;
    for (const std::string& url : fileUrls(urls)) {
        // The list grows during the loop, so a repeat within one request is skipped too: adding
        // "/a", "/a", "/b" when "/b" is stored counts 1.
        if (containsPath(paths, url)) continue;
        const imaging::UrlType kind = imaging::detectUrlType(url).first;
        if (kind == imaging::UrlType::Unknown || kind == imaging::UrlType::NotExist) continue;
        paths.push_back(url);
        ++count;
    }
    // After a refusal the list is back to its stored state, so nothing counts as added.
    if (count > 0 && !save(tag)) return 0;
    return count;
}

// Returns how many paths were added, not how many changed: with "/a" stored, toggling "/a" and
// "/b" leaves "/b" and returns 1. A 0 may mean that paths were only removed or that the save was
// refused; refusedFile() tells these apart.
std::int64_t FavoriteData::toggle(const std::vector<std::string>& urls, std::int64_t tag) {
    favorites().refusedFile.reset();
    Paths& paths = cached(tag);
    std::int64_t count = 0;
    for (const std::string& url : fileUrls(urls)) {
        if (removeFirst(paths, url)) continue;
        paths.push_back(url);
        ++count;
    }
    return save(tag) ? count : 0;
}

void FavoriteData::remove(const std::vector<std::string>& urls, std::int64_t tag) {
    favorites().refusedFile.reset();
    Paths& paths = cached(tag);
    bool changed = false;
    // The |= operator does not short-circuit, so removal is tried for each path even after one has
    // succeeded.
    for (const std::string& url : fileUrls(urls)) changed |= removeFirst(paths, url);
    if (changed) save(tag);
}

std::vector<std::string> FavoriteData::paths(std::int64_t tag) {
    return cached(tag);
}

// Both maps go together because decode() fills them as a pair, and the next access reads the
// settings again. The weak scanners stay, so a later save still reaches a list in use.
void FavoriteData::clearCache() {
    favorites().cache.clear();
    favorites().kept.clear();
}

void FavoriteData::validate(std::int64_t tag) {
    // The work checks a copy taken here and hands back only what it found missing, so that
    // favourites added or removed while it runs survive its completion.
    auto promise = [snapshot = cached(tag)](const imaging::WorkResolve& resolve,
                                            const imaging::WorkReject&) {
        Paths missing = missingPaths(snapshot);
        // An empty result fails the cast in apply, which then returns without saving.
        if (missing.empty()) return resolve({});
        resolve(std::move(missing));
    };
    auto apply = [tag](imaging::WorkResult result) {
        const auto* missing = std::any_cast<Paths>(&result);
        if (missing == nullptr) return;
        // The list is fetched again because it may have changed since the snapshot. A missing path
        // that was removed meanwhile is not found, and if nothing else changes there is no save.
        Paths& paths = cached(tag);
        bool changed = false;
        for (const std::string& path : *missing) changed |= removeFirst(paths, path);
        if (changed) save(tag);
    };
    imaging::WorkQueue::shared().add(imaging::PromiseWork::make(
        nullptr, nullptr, 0, kValidationPriority, std::move(promise), std::move(apply)));
}

}  // namespace gm::sources
