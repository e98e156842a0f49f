// SPDX-License-Identifier: MIT
// The folder searches of the folder steps. They run on the work thread of a load and may list
// folders there; where a scanner has no parent, the search climbs only within the folder the
// window's load came from (its root path).

#include "app/picture_controller.h"
#include "foundation/hold_on_a_while.h"
#include "sources/path_helpers.h"
#include "sources/scanner_pool.h"

namespace gm::app {
namespace {

// Finds the folder that a step forward or backward lands on, by walking the scanner tree depth
// first. Forward, a folder's own pictures come before its subfolders; backward they come after
// them, so the two walks mirror each other. The sibling searches scan the parent's list from the
// given folder's index and climb through parentScanner when that side is used up. They end with
// null once no parent is left.
bool hasPictures(const ScannerPtr& scanner) {
    return !scanner->images()->empty();
}

// Gives "/a" for "/a/b" and "/" for "/a"; without a slash the result is empty, which parentScanner
// takes as no parent.
std::string withoutLastComponent(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool qualifiesAsParent(const std::string& folder, const std::string& parent,
                       const std::optional<std::string>& root, bool bounded) {
    // A bounded climb without a root is refused. With root "/p/a", a climb from "/p/a/b" to "/p/a"
    // is within bounds, one from "/p/a" to "/p" is not.
    const bool inBound =
        !bounded || (root && (parent == *root || sources::isAncestorUrl(*root, parent)));
    return inBound && sources::mayClimbTo(folder, parent);
}

}  // namespace

ScannerPtr PictureController::parentScanner(const ScannerPtr& scanner, bool bounded) {
    ScannerPtr parent = scanner->parent();
    const auto root = rootPath();
    const auto url = scanner->url();
    // The bound applies only to a parent worked out from the path; one the scanner already has is
    // taken as it is.
    if (!parent && root && url) {
        const std::string up = withoutLastComponent(*url);
        if (!up.empty() && qualifiesAsParent(*url, up, root, bounded)) {
            parent = sources::ScannerPool::local(up, nullptr, scanner->sortKey());
        }
    }
    // The pool holds scanners weakly: keep this one until the window or the pool takes it.
    if (parent) foundation::HoldOnAWhile::hold(parent);
    return parent;
}

ScannerPtr PictureController::findPictureFolder(const ScannerPtr& scanner, bool reverse,
                                                bool skipSelf) {
    const auto dirs = scanner->dirs();
    if (!reverse) {
        if (!skipSelf && hasPictures(scanner)) return scanner;
        for (const ScannerPtr& child : *dirs) {
            if (hasPictures(child)) return child;
            // The child's own pictures were tested just above, so the recursion skips them and
            // looks only deeper.
            if (auto found = findPictureFolder(child, false, true)) return found;
        }
        return nullptr;
    }
    // Last child first, each searched to its depths: a folder A with children B and C is tried as
    // C, B, A.
    for (auto it = dirs->rbegin(); it != dirs->rend(); ++it) {
        if (auto found = findPictureFolder(*it, true, false)) return found;
    }
    return !skipSelf && hasPictures(scanner) ? scanner : nullptr;
}

ScannerPtr PictureController::nextSiblingFolder(const ScannerPtr& scanner, bool stopAtParent,
                                                bool descend, bool needPictures) {
    const ScannerPtr parent = parentScanner(scanner, true);
    if (!parent) return nullptr;
    const auto dirs = parent->dirs();
    if (const auto index = parent->indexOfDir(scanner)) {
        for (std::size_t i = *index + 1; i < dirs->size(); ++i) {
            const ScannerPtr& next = (*dirs)[i];
            if (needPictures ? hasPictures(next) : !next->isEmpty()) return next;
            if (descend) {
                if (auto found = findPictureFolder(next, false, true)) return found;
            }
        }
    }
    if (stopAtParent) return nullptr;
    // The climb passes over the parent's own pictures, because going forward they come before its
    // subfolders.
    return nextSiblingFolder(parent, false, descend, needPictures);
}

ScannerPtr PictureController::previousPictureFolder(const ScannerPtr& scanner) {
    const ScannerPtr parent = parentScanner(scanner, true);
    if (!parent) return nullptr;
    const auto dirs = parent->dirs();
    if (const auto index = parent->indexOfDir(scanner)) {
        // The test comes before the decrement: index 2 visits 1 and 0, and index 0 visits nothing
        // although the counter is unsigned.
        for (std::size_t j = *index; j-- > 0;) {
            if (auto found = findPictureFolder((*dirs)[j], true, false)) return found;
        }
    }
    if (hasPictures(parent)) return parent;
    return previousPictureFolder(parent);
}

}  // namespace gm::app
