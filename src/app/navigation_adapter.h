// SPDX-License-Identifier: MIT
#pragma once

// The navigation side bar as the picture window hosts it: a NavigationBar over a
// PictureNavigation, and the window, controller and body as the bar sees them. The adapter
// holds its window weakly. Main thread only.

#include <memory>

#include "app/navigation_bar.h"
#include "thumbnails/navigation_host.h"
#include "thumbnails/picture_navigation.h"

namespace gm::app {

class NavigationAdapter final : public NavigationBar,
                                public thumbnails::NavigationHost,
                                public thumbnails::NavigationController,
                                public thumbnails::NavigationBody,
                                public std::enable_shared_from_this<NavigationAdapter> {
  public:
    NavigationAdapter(const platform::Rect& frame, PictureWindow& window);

    // The maker the application installs (setNavigationMaker).
    static std::shared_ptr<NavigationBar> make(const platform::Rect& frame, PictureWindow& window);

    // --- NavigationBar ---
    std::shared_ptr<platform::View> view() override { return _bar; }
    sources::ScannerPtr scanner() const override { return _bar->scanner(); }
    void show(const sources::ScannerPtr& scanner) override { _bar->show(scanner); }
    void setShowedFavorite(bool favorite) override { _bar->setShowedFavorite(favorite); }
    void setStyleFlag(std::int64_t style) override { _bar->setStyleFlag(style); }
    void setNeedsUpdateSelected() override { _bar->setNeedsUpdateSelected(); }
    std::vector<std::shared_ptr<platform::View>> controls() const override {
        return _bar->controls();
    }

    // --- thumbnails::NavigationHost ---
    thumbnails::NavigationController* navigationController() override;
    thumbnails::NavigationBody* navigationBody() override;
    void show(const sources::ScannerPtr& scanner, const imaging::ImageRefPtr& picture,
              foundation::DisplayMode mode, std::function<void(bool)> completion,
              foundation::AnimateFlags animate) override;
    void promptError(icons::IconId icon, const std::string& message) override;
    void navigationDidResize(bool final, double width, double height) override;
    void activate() override;

    // --- thumbnails::NavigationController ---
    foundation::Config& config() override;
    foundation::DisplayMode displayMode() override;
    void hideNavigation() override;
    commands::PictureControllerInterfacePtr commandController() override;

    // --- thumbnails::NavigationBody (its scanner is the body's; the const one above is the bar's)
    // ---
    sources::ScannerPtr scanner() override;
    bool hasSoloView() override;
    imaging::ImageRefPtr soloImageRef() override;
    bool hasThumbView() override;
    sources::ScannerPtr thumbViewScanner() override;
    void showImage(const imaging::ImageRefPtr& picture,
                   const sources::ScannerPtr& scanner) override;

  private:
    std::shared_ptr<PictureWindow> window() const { return _window.lock(); }

    std::shared_ptr<thumbnails::PictureNavigation> _bar;
    std::weak_ptr<PictureWindow> _window;
};

}  // namespace gm::app
