// SPDX-License-Identifier: MIT
#include "thumbnails/thumbnail_view.h"

#include "foundation/config.h"
#include "foundation/delayer.h"

namespace gm::thumbnails {

// Hears the scanner for the grid; the scanner holds it weakly, the grid strongly.
class ThumbnailView::Listener : public sources::ScannerListener {
  public:
    // Holds the view by plain reference, so the view must take the listener off its scanner before
    // it goes, which its destructor does.
    explicit Listener(ThumbnailView& view) : _view(view) {}
    void scannerChanged(const sources::ScannerPtr& scanner, sources::ScannerChangeType type,
                        const std::any&) override {
        _view.scannerChanged(scanner, type);
    }

  private:
    ThumbnailView& _view;
};

std::shared_ptr<ThumbnailView> ThumbnailView::make(const platform::Rect& frame) {
    return std::make_shared<ThumbnailView>(frame);
}

ThumbnailView::ThumbnailView(const platform::Rect& frame)
    : ThumbnailScrollView(frame), _listener(std::make_shared<Listener>(*this)) {
    document()->setThumbTransparencyGrid(foundation::Config::transparencyGrid());
}

ThumbnailView::~ThumbnailView() {
    if (_scanner) _scanner->removeListener(_listener.get());
}

void ThumbnailView::setScanner(const sources::ScannerPtr& scanner) {
    // Setting the same scanner again must not add the listener a second time.
    if (scanner == _scanner) return;
    if (_scanner) _scanner->removeListener(_listener.get());
    _scanner = scanner;
    if (_scanner) _scanner->addListener(_listener);
}

// Loads the scanner first if need be, then either fills the grid or, when it already shows this
// scanner, only scrolls to the focus. Without a scanner nothing happens and `then` is not called.
void ThumbnailView::display(const sources::ScannerPtr& scanner, const imaging::ImageRefPtr& focus,
                            LayoutMode mode, Then then, double timeout) {
    if (!scanner) return;
    std::weak_ptr<ThumbnailView> weak = std::static_pointer_cast<ThumbnailView>(shared_from_this());
    if (!scanner->isLoaded()) {
        // Calls display again with the same arguments after loading. The weak pointer lets the
        // view go away meanwhile, and `then` is not called in that case.
        scanner->loadAsync(false, [weak, scanner, focus, mode, then, timeout](const auto&) {
            if (auto view = weak.lock()) view->display(scanner, focus, mode, then, timeout);
        });
        return;
    }
    document()->setLayoutMode(mode);
    const imaging::ImageRefPtr target = focus ? focus : scanner->move(0);
    // setScanner has to come before loadItems, which reads the items from the stored scanner and
    // not from an argument.
    if (scanner != _scanner) {
        setScanner(scanner);
        loadItems(target, std::move(then), timeout);
        return;
    }
    if (target)
        reveal(target, false, true, std::move(then));
    else if (then)
        then(true);
}

void ThumbnailView::loadItems(const imaging::ImageRefPtr& focus, Then then, double timeout) {
    // A reload still waiting from scannerChanged would only repeat this one.
    foundation::Delayer::cancel(shared_from_this(), reloadTag);
    // Display stays paused while the cards are replaced, and resumes in the completion below once
    // the focus has been asked for.
    document()->setPauseDisplay(true);
    std::vector<ThumbnailItem> items;
    std::int64_t focusIndex = 0;
    if (_scanner) {
        const auto dirs = _scanner->dirs();
        const auto images = _scanner->images();
        items.reserve(dirs->size() + images->size());
        // Folders come before pictures, and the index below depends on it: with 3 folders, the
        // picture at 4 is item 7. A focus the scanner does not know falls back to the first
        // picture.
        for (const sources::ScannerPtr& dir : *dirs) items.emplace_back(dir);
        for (const imaging::ImageRefPtr& image : *images) items.emplace_back(image);
        if (focus) {
            const auto at = _scanner->indexOfImage(focus);
            focusIndex = static_cast<std::int64_t>(dirs->size() + at.value_or(0));
        }
    }
    std::weak_ptr<ThumbnailView> weak = std::static_pointer_cast<ThumbnailView>(shared_from_this());
    reloadItems(
        items, focusIndex,
        [weak, focus, then](bool ok) {
            const auto view = weak.lock();
            if (!view) return;
            // The reveal is not animated. Its own result is dropped, and the caller hears whether
            // the grid was filled.
            if (focus)
                view->reveal(focus, false, false, [then, ok](bool) {
                    if (then) then(ok);
                });
            else if (then)
                then(ok);
            view->document()->setPauseDisplay(false);
        },
        timeout);
}

void ThumbnailView::scannerChanged(const sources::ScannerPtr& scanner,
                                   sources::ScannerChangeType type) {
    // A late message from a scanner no longer shown is ignored, and so is a change of the image
    // index, for which the cards are not rebuilt.
    if (scanner != _scanner || type == sources::ScannerChangeType::imageIndex) return;
    std::weak_ptr<ThumbnailView> weak = std::static_pointer_cast<ThumbnailView>(shared_from_this());
    // Held weakly, so that a waiting reload does not keep a dropped scanner alive.
    std::weak_ptr<sources::Scanner> weakScanner = scanner;
    // Uses the same view and tag that loadItems cancels, so a load that starts first takes the
    // place of this one.
    foundation::Delayer::timeout(
        shared_from_this(), reloadTag,
        [weak, weakScanner] {
            const auto view = weak.lock();
            const auto changed = weakScanner.lock();
            if (!view || !changed) return;
            view->loadItems(changed->move(0), nullptr, 0);
            // Called once the load has been started, without waiting for the grid to be filled.
            if (view->_itemsReloaded) view->_itemsReloaded();
        },
        reloadDelay, false);
}

}  // namespace gm::thumbnails
