// SPDX-License-Identifier: MIT
// The pool's watching: one watcher per root folder (a folder inside a watched root adds none,
// a new ancestor absorbs the roots inside it), and the handler of their events.

#include <unordered_map>

#include "imaging/image_ref_pool.h"
#include "platform/files/file_path.h"
#include "sources/path_helpers.h"
#include "sources/scanner_local.h"
#include "sources/scanner_pool.h"
#include "sources/scanner_pool_state.h"
#include "sources/scanner_zip.h"
#include "sources/utf8_text.h"

namespace gm::sources {

using pool_detail::onMain;
using pool_detail::state;

namespace {

// The target of every watcher, alive for the whole process, so that the pool's watchers stop
// only when the pool stops them.
const std::shared_ptr<foundation::ActionWrap>& handler() {
    static const auto* instance =
        new std::shared_ptr<foundation::ActionWrap>(std::make_shared<foundation::ActionWrap>(
            [](const std::any& events) { ScannerPool::onFileEvents(events); }));
    return *instance;
}

// Whether the root `r` already covers `p`, or lies inside it and is to be absorbed.
enum class RootRelation { covers, absorbed, apart };

RootRelation relation(const std::string& r, const std::string& p) {
    const std::size_t lr = utf8Length(r), lp = utf8Length(p);
    if (lr == lp) return r == p ? RootRelation::covers : RootRelation::apart;
    if (lr < lp) return isAncestorUrl(r, p) ? RootRelation::covers : RootRelation::apart;
    return isAncestorUrl(p, r) ? RootRelation::absorbed : RootRelation::apart;
}

// Lookups of one batch: a key present with a null value records a lookup that found nothing.
struct BatchTargets {
    std::unordered_map<std::string, ScannerPtr> folders;
    std::unordered_map<std::string, ImageRefPtr> pictures;

    void folder(const std::string& url) {
        if (!folders.count(url)) folders.emplace(url, ScannerPool::find(url));
    }
    void picture(const std::string& url) {
        if (!pictures.count(url)) pictures.emplace(url, imaging::ImageRefPool::find(url));
    }
    void rewatch(const std::string& url) {
        const ScannerPtr scanner = ScannerPool::find(url);
        if (auto* local = dynamic_cast<ScannerLocal*>(scanner.get())) local->startFolderWatch();
    }
    // Events were lost below `root`: every registered scanner at or inside it is listed again,
    // and the pictures that listed scanners of folders hold count as changed; archive pictures
    // are never reloaded by events.
    void everythingBelow(const std::string& root) {
        for (const auto& entry : ScannerPool::scanners()) {
            ScannerPtr scanner = entry.scanner.lock();
            const auto url = scanner ? scanner->url() : std::nullopt;
            if (!url || !platform::isPathInside(*url, root)) continue;
            if (scanner->isLoaded() && !dynamic_cast<ScannerZip*>(scanner.get())) {
                for (const ImageRefPtr& image : *scanner->images()) pictures[image->path()] = image;
            }
            folders[*url] = std::move(scanner);
        }
    }
    void add(const FileWatcherEvent& e) {
        if (e.mustRescan()) return everythingBelow(e.path);
        if (platform::lastPathComponent(e.path) == ".DS_Store") return;
        if (e.isCreated() || e.isRemoved() || e.isRenamed()) folder(platform::parentPath(e.path));
        if (e.isDir()) {
            if (e.isRemoved() || e.isRenamed()) folder(e.path);
            // A folder that came (back) under a path with a live scanner is watched again and
            // then listed again (the reloads follow the whole batch), for what was made in it
            // before its watch existed.
            if (e.isCreated() || e.isRenamed()) {
                rewatch(e.path);
                folder(e.path);
            }
        } else if (e.isFile()) {
            // A file made at a picture's path counts as a change of the picture: a folder
            // renamed away and back reports its files as made, and a picture that could not be
            // read meanwhile is read again as a file replaced in place is.
            if (e.isCreated() || e.isModified() || e.isXattrModified() || e.isRemoved() ||
                e.isRenamed()) {
                picture(e.path);
            }
        }
    }
};

}  // namespace

void ScannerPool::watch(const std::string& url) {
    if (url.empty() || url.front() != '/') return;
    onMain([&url] {
        std::vector<std::shared_ptr<FileWatcher>> absorbed;
        {
            std::lock_guard lock(state().mutex);
            auto& list = state().watchers;
            for (std::size_t i = list.size(); i > 0; --i) {
                const RootRelation r = relation(list[i - 1]->paths().front(), url);
                if (r == RootRelation::covers) return;
                if (r == RootRelation::absorbed) {
                    absorbed.push_back(list[i - 1]);
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i - 1));
                }
            }
        }
        for (const auto& watcher : absorbed) watcher->stop();
        auto watcher = FileWatcher::init({url}, handler(), foundation::ActionWrap::selector(),
                                         &platform::DispatchQueue::global());
        watcher->start();
        // A watcher that could not start is not kept, so a later watch of the folder tries again.
        if (!watcher->isRunning()) return;
        std::lock_guard lock(state().mutex);
        state().watchers.push_back(std::move(watcher));
    });
}

void ScannerPool::unwatch(const std::string& url) {
    onMain([&url] {
        for (const auto& entry : scanners()) {
            const ScannerPtr scanner = entry.scanner.lock();
            const auto u = scanner ? scanner->url() : std::nullopt;
            if (u && (*u == url || isAncestorUrl(url, *u))) return;
        }
        std::shared_ptr<FileWatcher> ended;
        {
            std::lock_guard lock(state().mutex);
            auto& list = state().watchers;
            for (std::size_t i = list.size(); i > 0; --i) {
                if (list[i - 1]->paths().front() != url) continue;
                ended = list[i - 1];
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i - 1));
                break;
            }
        }
        if (ended) ended->stop();
    });
}

void ScannerPool::onFileEvents(const std::any& payload) {
    const auto* events = std::any_cast<FileWatcher::Events>(&payload);
    if (events == nullptr) return;
    BatchTargets targets;
    for (const FileWatcherEvent& e : *events) targets.add(e);
    for (const auto& [url, scanner] : targets.folders) {
        if (scanner && scanner->isLoaded()) scanner->reload();
    }
    // A changed picture reaches whoever shows it, open or not (the single view's preload and the
    // pool's trim close pictures that cards still show). It may have changed its shape, date or
    // file size, or shown them for the first time (a file listed while it was being written):
    // the folder that lists it sorts again when its order depends on that.
    std::unordered_map<std::string, ScannerPtr> reordered;
    for (const auto& [url, picture] : targets.pictures) {
        if (!picture) continue;
        picture->fileChanged();
        const std::string folder = platform::parentPath(url);
        if (!reordered.count(folder)) reordered.emplace(folder, ScannerPool::find(folder));
    }
    for (const auto& [folder, scanner] : reordered) {
        if (scanner) scanner->sortAgainForContent();
    }
}

}  // namespace gm::sources
