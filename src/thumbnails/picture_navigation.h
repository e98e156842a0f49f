// SPDX-License-Identifier: MIT
#pragma once

// The navigation side bar at a picture window's left edge: a list of the cards of one folder
// (or archive) or of the favourites, with buttons to close it, change its style, switch to the
// favourites, go back up and refresh. It follows the window's picture, opens what is clicked in
// the window, changes its width by a drag on its right edge and takes dropped files as
// favourites. Main thread only; make it with PictureNavigation::make.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/layers/text_layer.h"
#include "sources/scanner.h"
#include "thumbnails/navigation_host.h"
#include "widgets/button.h"
#include "widgets/event_view.h"

namespace gm::thumbnails {

class ThumbnailScrollView;
class ThumbnailCard;

class PictureNavigation : public widgets::EventView,
                          public sources::ScannerListener,
                          public widgets::ActionReceiver {
  public:
    using Then = std::function<void(bool)>;
    static constexpr double kDefaultMinWidth = 200;
    static constexpr double kResizeStrip = 10;
    // Tag of the debounced reload after scanner changes.
    static constexpr std::int64_t kReloadTag = 111;

    static std::shared_ptr<PictureNavigation> make(const platform::Rect& frame);
    explicit PictureNavigation(const platform::Rect& frame);
    ~PictureNavigation() override;

    // The window that hosts the bar; held weakly.
    void setHost(const std::shared_ptr<NavigationHost>& host) { _host = host; }
    std::shared_ptr<NavigationHost> host() const { return _host.lock(); }
    NavigationController* controller() const;

    double minWidth() const { return _minWidth; }
    void setMinWidth(double width) { _minWidth = width; }
    // 0 list rows, 1 one column, 2 two masonry columns; other values are clamped.
    std::int64_t styleFlag() const { return _styleFlag; }
    void setStyleFlag(std::int64_t flag);
    bool showedFavorite() const { return _showedFavorite; }
    void setShowedFavorite(bool value);
    const sources::ScannerPtr& topScanner() const { return _topScanner; }
    const sources::ScannerPtr& scanner() const { return _scanner; }
    void setScanner(const sources::ScannerPtr& scanner);
    // The favourites scanner, made and listened to on first use.
    sources::ScannerPtr favoriteScanner();

    void scannerChanged(const sources::ScannerPtr& scanner, sources::ScannerChangeType type,
                        const std::any& info) override;
    // Shows another scanner and reloads; the same scanner answers false and changes nothing.
    void show(const sources::ScannerPtr& scanner, Then then = nullptr);
    void reload(Then then = nullptr);
    // Selects the window's current item 0.1 s later; calls within that time are merged.
    void setNeedsUpdateSelected();
    void _updateSelected();
    // The folder above the shown one while it lies in a user's or a volume's folder.
    std::optional<std::string> parentURL() const;

    void clickClose();
    void clickFavorite();
    void toggleStyle();
    void clickUpper();
    void clickRefresh();
    void performAction(const widgets::Selector& selector, platform::View& sender) override;

    bool isDragResizing() const { return _dragResizing; }
    void showLoading(double delay);
    void hideLoading();
    void showDropCover();
    void hideDropCover();

    void layout() override;

    // Input. The resize strip shows the left-right cursor.
    void updateTrackingAreas() override;
    void mouseEntered(const platform::Event& event) override;
    void mouseExited(const platform::Event& event) override;
    void mouseDown(const platform::Event& event) override;
    void mouseDragged(const platform::Event& event) override;
    void mouseUp(const platform::Event& event) override;
    void onClick(const platform::Event& event) override;
    void onDoubleClick(const platform::Event& event) override;
    void onRightClick(const platform::Event& event) override;
    platform::DragOperation draggingEntered(const platform::DragInfo& info) override;
    void draggingExited() override;
    bool performDragOperation(const platform::DragInfo& info) override;

    // Parts, for the window and for tests.
    const std::shared_ptr<widgets::Button>& closeBtn() const { return _closeBtn; }
    const std::shared_ptr<widgets::Button>& styleBtn() const { return _styleBtn; }
    const std::shared_ptr<widgets::Button>& favoriteBtn() const { return _favoriteBtn; }
    const std::shared_ptr<widgets::Button>& upperBtn() const { return _upperBtn; }
    const std::shared_ptr<widgets::Button>& refreshBtn() const { return _refreshBtn; }
    // The five buttons and the width strip.
    std::vector<std::shared_ptr<platform::View>> controls() const;
    const std::shared_ptr<platform::TextLayer>& titleLayer() const { return _titleLayer; }
    const std::shared_ptr<ThumbnailScrollView>& thumbScroll() const { return _thumbScroll; }

  private:
    void build();
    void makeButtons();
    sources::ScannerPtr scannerToShow();
    std::shared_ptr<PictureNavigation> self();
    std::shared_ptr<ThumbnailCard> cardAt(const platform::Event& event) const;
    sources::ScannerPtr listScanner();
    void openFolderCard(const sources::ScannerPtr& folder, bool enter);
    void openImageCard(const std::shared_ptr<ThumbnailCard>& card);

    std::shared_ptr<widgets::Button> _closeBtn;
    std::shared_ptr<widgets::Button> _styleBtn;
    std::shared_ptr<widgets::Button> _favoriteBtn;
    std::shared_ptr<widgets::Button> _upperBtn;
    std::shared_ptr<widgets::Button> _refreshBtn;
    std::shared_ptr<platform::TextLayer> _titleLayer;
    std::shared_ptr<ThumbnailScrollView> _thumbScroll;
    // The width drag's own widget over the right edge, above the list; the list's scroll bar
    // lies just left of it.
    std::shared_ptr<platform::View> _resizeStrip;
    double _minWidth = kDefaultMinWidth;
    std::int64_t _styleFlag = 0;
    bool _showedFavorite = false;
    sources::ScannerPtr _topScanner;
    sources::ScannerPtr _scanner;
    sources::ScannerPtr _favoriteScanner;
    bool _dragResizing = false;
    std::weak_ptr<NavigationHost> _host;
};

}  // namespace gm::thumbnails
