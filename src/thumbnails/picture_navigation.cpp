// SPDX-License-Identifier: MIT
// The side bar's parts, styles, modes, list loading and the following of the window's picture.

#include "thumbnails/picture_navigation.h"

#include <array>
#include <string_view>

#include "foundation/colors.h"
#include "foundation/config.h"
#include "foundation/delayer.h"
#include "foundation/fonts.h"
#include "icons/icons.h"
#include "platform/files/file_path.h"
#include "platform/graphics/appearance.h"
#include "platform/layers/transaction.h"
#include "platform/text/localized.h"
#include "sources/favorite_data.h"
#include "sources/path_helpers.h"
#include "sources/scanner_pool.h"
#include "thumbnails/navigation_style.h"
#include "thumbnails/thumbnail_scroll_view.h"
#include "widgets/cover_view.h"
#include "widgets/line_layer.h"
#include "widgets/loading_manager.h"

namespace gm::thumbnails {

using platform::Rect;
using platform::Size;
using sources::ScannerPtr;

namespace {

// Builds the side bar and keeps its list in step with the shown folder, the favourites and the
// window's body. Changes of scanner or mode pass through reload(), which picks the scanner, fills
// the list with folders before pictures and then schedules the selection. The selection looks for
// the window's current item in the list and offers the refresh button when there is no card for
// it. Host, controller and body are looked up at each use and may be null. Delayed and completion
// callbacks hold the bar weakly, so they do nothing once it is gone.
constexpr Size kIconSize{14, 14};
constexpr double kTitleCharWidth = 12;
constexpr double kSelectionDelay = 0.1;
constexpr double kReloadDelay = 0.1;
constexpr double kFillTimeout = 2.0;
constexpr double kCoverFade = 0.2;
constexpr Size kSpinnerSize{30, 30};

const widgets::Style& navigationButtonStyle() {
    static const widgets::Style style(widgets::Style::Init{.font = foundation::systemFont14(),
                                                           .edge = widgets::Style::Edge::all(5)});
    return style;
}

// An icon that yields no image becomes an empty LabelIcon, so callers need no null check.
widgets::LabelIcon iconImage(icons::IconId id, icons::Icons::Colors colors = std::nullopt) {
    const auto image = icons::Icons::named(id)->image(kIconSize, 0, colors);
    return image ? widgets::LabelIcon(image->image, kIconSize) : widgets::LabelIcon();
}

// The strip at the bar's right edge that takes the width drag: its presses, drags and releases
// go on to the bar; wheels over it scroll the list beneath as they would elsewhere. Main thread
// only.
class ResizeStripView : public platform::View {
  public:
    // The strip keeps only a weak reference to the list; once the list is gone, wheel events take
    // the view's default path.
    explicit ResizeStripView(std::weak_ptr<platform::View> list)
        : platform::View(Rect{}), _list(std::move(list)) {
        setCursor(platform::CursorShape::resizeLeftRight);
    }
    void scrollWheel(const platform::Event& event) override {
        if (const auto list = _list.lock()) return list->scrollWheel(event);
        platform::View::scrollWheel(event);
    }

  private:
    std::weak_ptr<platform::View> _list;
};

// The five buttons, in the order they are made and added.
struct ButtonRow {
    // A pointer to member, so that one loop in makeButtons() can fill five different fields.
    std::shared_ptr<widgets::Button> PictureNavigation::*field;
    icons::IconId icon;
    std::string_view tip;
    // Must equal a name in the table of performAction(), or the button's click is ignored.
    std::string_view action;
};

}  // namespace

// Construction takes two steps because build() needs self(), and shared_from_this() works only
// once a shared_ptr owns the bar. Calling build() from the constructor would throw
// std::bad_weak_ptr.
std::shared_ptr<PictureNavigation> PictureNavigation::make(const Rect& frame) {
    auto bar = std::make_shared<PictureNavigation>(frame);
    bar->build();
    return bar;
}

PictureNavigation::PictureNavigation(const Rect& frame)
    : widgets::EventView(frame),
      _titleLayer(std::make_shared<platform::TextLayer>()),
      _thumbScroll(std::make_shared<ThumbnailScrollView>()) {}

// Both scanners may outlive the bar, so it takes itself off their listeners. The fields are read
// directly, as favoriteScanner() would create a scanner that was never used and call self() during
// destruction.
PictureNavigation::~PictureNavigation() {
    if (_favoriteScanner) _favoriteScanner->removeListener(this);
    if (_scanner) _scanner->removeListener(this);
}

std::shared_ptr<PictureNavigation> PictureNavigation::self() {
    return std::static_pointer_cast<PictureNavigation>(shared_from_this());
}

// The five buttons, made in order with their icons, tips and actions, the bar their target.
void PictureNavigation::makeButtons() {
    static const std::array<ButtonRow, 5> rows = {{
        {&PictureNavigation::_closeBtn, icons::IconId::close, "Close", "clickClose:"},
        {&PictureNavigation::_styleBtn, icons::IconId::style, "Style", "toggleStyle:"},
        {&PictureNavigation::_favoriteBtn, icons::IconId::favorite, "Favorite", "clickFavorite:"},
        {&PictureNavigation::_upperBtn, icons::IconId::previous, "Back", "clickUpper:"},
        {&PictureNavigation::_refreshBtn, icons::IconId::refresh, "Refresh", "clickRefresh:"},
    }};
    const std::shared_ptr<widgets::ActionReceiver> target = self();
    for (const ButtonRow& row : rows) {
        // Only Back gets a colour of its own, the light blue that build() also gives the title;
        // the others pass no colours.
        const auto colors = row.icon == icons::IconId::previous
                                ? icons::Icons::Colors{{foundation::lightBlueColor()}}
                                : std::nullopt;
        this->*row.field = widgets::Button::makeWithTarget(
            iconImage(row.icon, colors), std::nullopt, platform::localizedString(row.tip),
            widgets::Selector{std::string(row.action)}, target, navigationButtonStyle());
    }
}

// The order matters: the buttons must exist before they are hidden or added, and layout() comes
// last because it reads the frames of the parts. The document is set to list mode directly,
// matching the initial style flag 0, without going through setStyleFlag(), so building a bar does
// not write to the config.
void PictureNavigation::build() {
    makeButtons();
    setAcceptsFileDrops(true);
    setAutoresizingMask(platform::AutoresizingMask::maxXMargin);
    layer()->setZPosition(2);
    layer()->setBackgroundColor(foundation::navigationBackgroundColor());
    const auto& document = _thumbScroll->document();
    document->setCardColumn(1);
    document->setLayoutMode(LayoutMode::list);
    document->setThumbnailScale(1.0);
    _refreshBtn->setHidden(true);
    _titleLayer->setFont(foundation::systemFont12());
    _titleLayer->setTruncationMode(platform::TextTruncation::end);
    _titleLayer->setContentsScale(platform::mainScreenScale());
    _titleLayer->setForegroundColor(foundation::lightBlueColor());
    _titleLayer->setAlignmentMode(platform::TextAlignment::left);
    const auto border = foundation::borderColor();
    widgets::LineLayer::make(0, 0, 60, std::nullopt, 1, border)->addTo(*layer());
    widgets::LineLayer::make(std::nullopt, 0, 0, 0, 1, border)->addTo(*layer());
    layer()->addSublayer(_titleLayer);
    addSubview(_thumbScroll);
    for (const auto& button : {_closeBtn, _styleBtn, _favoriteBtn, _upperBtn, _refreshBtn}) {
        addSubview(button);
    }
    // Added after the list and the buttons so that it lies above the list and gets the presses at
    // the right edge.
    _resizeStrip = std::make_shared<ResizeStripView>(_thumbScroll);
    addSubview(_resizeStrip);
    layout();
}

std::vector<std::shared_ptr<platform::View>> PictureNavigation::controls() const {
    return {_closeBtn, _styleBtn, _favoriteBtn, _upperBtn, _refreshBtn, _resizeStrip};
}

NavigationController* PictureNavigation::controller() const {
    const auto h = host();
    return h ? h->navigationController() : nullptr;
}

// The flag is clamped first, so the config and the table lookup get the same valid value. Without
// a host or controller the style still applies to the list but is not stored. The cards are not
// reloaded here; only the document's column, mode and spacing and the button's icon change.
void PictureNavigation::setStyleFlag(std::int64_t flag) {
    _styleFlag = navigation::clampStyle(flag);
    if (auto* c = controller()) c->config().setNavbarStyleFlag(_styleFlag);
    const NavigationStyle& style = navigation::style(_styleFlag);
    const auto& document = _thumbScroll->document();
    document->setCardColumn(style.cardColumn);
    document->setLayoutMode(style.layoutMode);
    document->setCardSpace(style.cardSpace);
    _styleBtn->setIcon(iconImage(style.icon));
}

void PictureNavigation::setShowedFavorite(bool value) {
    // Setting the current mode again must not cost a reload.
    if (value == _showedFavorite) return;
    _showedFavorite = value;
    _favoriteBtn->setIcon(
        iconImage(value ? icons::IconId::cancelFavorite : icons::IconId::favorite));
    reload();
}

// Swaps the scanner and the listener registration but does not touch the list; show() adds the
// reload. The listener leaves the old scanner before the field is overwritten, since afterwards
// the bar would have no pointer left to unregister with. Null is accepted and clears the top
// scanner too.
void PictureNavigation::setScanner(const ScannerPtr& scanner) {
    if (scanner == _scanner) return;
    _topScanner = scanner ? scanner->root() : nullptr;
    if (_scanner) _scanner->removeListener(this);
    _scanner = scanner;
    if (_scanner) _scanner->addListener(self());
}

// The listener is added just once, when the scanner is first obtained. If none is returned,
// nothing is cached and the next call tries again.
ScannerPtr PictureNavigation::favoriteScanner() {
    if (!_favoriteScanner) {
        _favoriteScanner = sources::FavoriteData::scanner(0);
        if (_favoriteScanner) _favoriteScanner->addListener(self());
    }
    return _favoriteScanner;
}

void PictureNavigation::scannerChanged(const ScannerPtr&, sources::ScannerChangeType type,
                                       const std::any&) {
    // A move of the current picture changes no cards, so it needs no reload.
    if (type == sources::ScannerChangeType::imageIndex) return;
    std::weak_ptr<PictureNavigation> weak = self();
    // Changes can arrive in bursts; the shared tag lets them be merged into one reload after
    // kReloadDelay. The callback then reads the scanner afresh, so it does not matter which
    // scanner reported the change.
    foundation::Delayer::timeout(
        shared_from_this(), kReloadTag,
        [weak] {
            if (const auto bar = weak.lock()) bar->reload();
        },
        kReloadDelay);
}

// The answer false for an unchanged scanner comes synchronously, before show() returns; otherwise
// `then` is handed to reload() and gets the list's own result.
void PictureNavigation::show(const ScannerPtr& scanner, Then then) {
    if (scanner == _scanner) {
        if (then) then(false);
        return;
    }
    setScanner(scanner);
    reload(std::move(then));
}

// The scanner that a clicked card belongs to; the input code hands it to the window together with
// the picture.
ScannerPtr PictureNavigation::listScanner() {
    return _showedFavorite ? favoriteScanner() : _scanner;
}

// The scanner the mode shows, with the title and Back set for it; none leaves the list as it is.
ScannerPtr PictureNavigation::scannerToShow() {
    if (_showedFavorite) {
        // In the favourites Back returns to the folder list, so it is enabled only when there is a
        // folder scanner to return to.
        _upperBtn->setDisable(!_scanner);
        _titleLayer->setString(platform::localizedString("Favorite"));
        return favoriteScanner();
    }
    // Before the bar has a scanner of its own it borrows the body's. The borrowed one is not
    // stored in _scanner, so the bar does not listen to it.
    ScannerPtr s = _scanner;
    if (!s) {
        const auto h = host();
        auto* body = h ? h->navigationBody() : nullptr;
        if (body) s = body->scanner();
    }
    if (!s) {
        _upperBtn->setDisable(true);
        return nullptr;
    }
    // Back stays enabled if either way up exists: a parent scanner, or a parent folder that the
    // climb rules allow.
    _upperBtn->setDisable(!s->parent() && !parentURL());
    _titleLayer->setString(sources::shortDisplayPath(s->url().value_or(""), kTitleCharWidth,
                                                     _titleLayer->bounds().width()));
    return s;
}

// Fills the list from the scanner of the current mode. Display is paused before the items are
// replaced and resumed in the completion, after `then` has run, so `then` still sees a paused
// document. Selection is scheduled last because it needs the new cards.
void PictureNavigation::reload(Then then) {
    const ScannerPtr s = scannerToShow();
    if (!s) return;
    _thumbScroll->document()->setPauseDisplay(true);
    // The two lists are held in locals, so their elements stay valid while they are copied into
    // items.
    const auto dirs = s->dirs();
    const auto images = s->images();
    std::vector<ThumbnailItem> items(dirs->begin(), dirs->end());
    items.insert(items.end(), images->begin(), images->end());
    // Pictures follow the folders in the list, so the picture index is shifted by the folder
    // count: with 3 folders and image index 4, the focus is item 7.
    const auto focus = static_cast<std::int64_t>(dirs->size()) + s->imageIndex();
    std::weak_ptr<PictureNavigation> weak = self();
    _thumbScroll->reloadItems(
        items, focus,
        [weak, then = std::move(then)](bool result) {
            const auto bar = weak.lock();
            if (!bar) return;
            if (then) then(result);
            bar->_thumbScroll->document()->setPauseDisplay(false);
            bar->setNeedsUpdateSelected();
        },
        kFillTimeout);
}

void PictureNavigation::setNeedsUpdateSelected() {
    foundation::Delayer::timeoutSelector(self(), &PictureNavigation::_updateSelected,
                                         kSelectionDelay);
}

// Selects the card of what the window shows. With a grid that is the card of the grid's scanner;
// with a solo view it is the picture's card, or else that of the folder holding it. If nothing
// matches, or there is no body, the selection is cleared and the refresh button appears, offering
// to switch the bar to the window's scanner.
void PictureNavigation::_updateSelected() {
    _refreshBtn->setHidden(true);
    const auto h = host();
    auto* body = h ? h->navigationBody() : nullptr;
    const auto& document = _thumbScroll->document();
    // A false answer from select() means the item could not be selected here, which lets the
    // caller try the next candidate; only a selected item is scrolled to.
    auto selectAndReveal = [&](const ThumbnailItem& item) {
        if (!document->select(item, false, false)) return false;
        _thumbScroll->reveal(item, true, false);
        return true;
    };
    if (body && !body->hasSoloView()) {
        const auto shown = body->hasThumbView() ? body->thumbViewScanner() : nullptr;
        if (shown && selectAndReveal(shown)) return;
    } else if (body) {
        const auto picture = body->soloImageRef();
        // If the list shows /a and the window shows /a/b/c.jpg, the picture has no card there, so
        // /a/b is tried next.
        if (picture &&
            (selectAndReveal(picture) || selectAndReveal(platform::parentPath(picture->path())))) {
            return;
        }
    }
    _refreshBtn->setHidden(false);
    document->clearSelection();
}

std::optional<std::string> PictureNavigation::parentURL() const {
    return navigation::parentURL(_scanner ? _scanner->url() : std::nullopt);
}

void PictureNavigation::clickClose() {
    if (auto* c = controller()) c->hideNavigation();
}

void PictureNavigation::clickFavorite() {
    setShowedFavorite(!_showedFavorite);
}

void PictureNavigation::toggleStyle() {
    setStyleFlag(navigation::nextStyle(_styleFlag));
}

// Tries the ways up in order: out of the favourites, then to the parent scanner, then to a new
// scanner for the parent folder. Leaving the favourites shows the folder that was listed before
// and does not climb as well. When no way is left, the button disables itself.
void PictureNavigation::clickUpper() {
    if (_showedFavorite) return setShowedFavorite(false);
    if (_scanner) {
        if (const auto parent = _scanner->parent()) return show(parent);
        if (const auto url = parentURL()) {
            // The new scanner takes over the current sort key, so going up keeps the order the
            // user sees.
            return show(sources::ScannerPool::local(*url, nullptr, _scanner->sortKey()));
        }
    }
    _upperBtn->setDisable(true);
}

// Moves the bar to the scanner of the window's body; it does not re-read the present list. If the
// bar already has that scanner, show() returns without a reload.
void PictureNavigation::clickRefresh() {
    const auto h = host();
    auto* body = h ? h->navigationBody() : nullptr;
    const auto shown = body ? body->scanner() : nullptr;
    if (shown) show(shown);
}

// Turns a button's selector into a method call. The names here and in makeButtons() are matched as
// plain text, so a rename must be made in both places. An unknown name is ignored.
void PictureNavigation::performAction(const widgets::Selector& selector, platform::View&) {
    using Action = void (PictureNavigation::*)();
    static const std::array<std::pair<std::string_view, Action>, 5> actions = {{
        {"clickClose:", &PictureNavigation::clickClose},
        {"toggleStyle:", &PictureNavigation::toggleStyle},
        {"clickFavorite:", &PictureNavigation::clickFavorite},
        {"clickUpper:", &PictureNavigation::clickUpper},
        {"clickRefresh:", &PictureNavigation::clickRefresh},
    }};
    for (const auto& [name, action] : actions) {
        if (selector.name == name) return (this->*action)();
    }
}

void PictureNavigation::showLoading(double delay) {
    widgets::LoadingManager::show(widgets::LoadingTarget(shared_from_this()), delay, kSpinnerSize);
}

void PictureNavigation::hideLoading() {
    widgets::LoadingManager::hide(widgets::LoadingTarget(shared_from_this()));
}

void PictureNavigation::showDropCover() {
    widgets::CoverView::showCover(*this, icons::Icons::cancelFavorite(), nullptr, kCoverFade);
}

void PictureNavigation::hideDropCover() {
    widgets::CoverView::hideCover(*this, nullptr, kCoverFade);
}

// Places the parts from the right edge inwards and from the top down; y grows upwards. Each step
// reads frames set just before it: Favourite hangs on Close, Style on Favourite, and the title on
// Back and Refresh, so the order must be kept.
void PictureNavigation::layout() {
    const double w = bounds().width(), h = bounds().height();
    // Leaves 5 points below the list and 65 above it for the two rows of controls, and 1 point at
    // the right for the border line.
    _thumbScroll->setFrame({0, 5, w - 1, h - 70});
    const Rect strip = navigation::resizeStrip(bounds().size);
    _resizeStrip->setFrame(strip);
    // The list's scroller lies just left of the strip, so that both take their drags.
    _thumbScroll->setScrollerEndInset(_thumbScroll->frame().maxX() - strip.minX());
    const Rect close = _closeBtn->frame();
    _closeBtn->setFrameOrigin({w - close.width() - 10, h - close.height() - 2});
    const Rect fav = _favoriteBtn->frame();
    _favoriteBtn->setFrameOrigin(
        {_closeBtn->frame().minX() - fav.width() - 10, h - fav.height() - 2});
    const Rect style = _styleBtn->frame();
    _styleBtn->setFrameOrigin(
        {_favoriteBtn->frame().minX() - style.width() - 10, h - style.height() - 2});
    const Rect upper = _upperBtn->frame();
    _upperBtn->setFrameOrigin({10, h - upper.height() - 30});
    // Refresh is placed by the size of Back, so the two are expected to be equally large.
    _refreshBtn->setFrameOrigin({w - 10 - upper.width(), h - upper.height() - 30});
    const double upperMaxX = _upperBtn->frame().maxX();
    platform::TransactionScope scope;
    // The title is a bare layer, whose frame and text changes would otherwise animate and trail
    // behind during a width drag.
    platform::Transaction::setDisableActions(true);
    // The 20 is a gap of 10 on each side. In a bar 200 wide with a Back button 24 wide, Back ends
    // at 34 and Refresh starts at 166, so the title is 112 wide, from 44 to 156.
    const double titleWidth = _refreshBtn->frame().minX() - upperMaxX - 20;
    _titleLayer->setFrame({upperMaxX + 10, h - upper.height() - 30, titleWidth, 20});
    const std::string text =
        _showedFavorite ? platform::localizedString("Favorite") : _titleLayer->string();
    _titleLayer->setString(sources::shortDisplayPath(text, kTitleCharWidth, titleWidth));
}

}  // namespace gm::thumbnails
