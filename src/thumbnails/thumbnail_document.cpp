// SPDX-License-Identifier: MIT
#include "thumbnails/thumbnail_document.h"

#include <algorithm>

#include "foundation/config.h"
#include "imaging/work_queue.h"

namespace gm::thumbnails {

namespace {

platform::Rect intersection(const platform::Rect& a, const platform::Rect& b) {
    const double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    const double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    if (x1 <= x0 || y1 <= y0) return {a.x(), a.y(), 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

ThumbnailDocument::ThumbnailDocument(const platform::Rect& frame)
    : platform::View(frame), _stage(std::make_shared<platform::Layer>()), _scheduler(*this) {
    _stage->setMasksToBounds(true);
    layer()->addSublayer(_stage);
    placeStage();
}

// Reads held under a cover are let go: their cards may outlive the document (the queue keeps
// them), and nothing would ever uncover it now.
ThumbnailDocument::~ThumbnailDocument() {
    if (!*_sizeReadHold) return;
    *_sizeReadHold = false;
    imaging::WorkQueue::shared().resumeHeld();
}

std::shared_ptr<ThumbnailDocument> ThumbnailDocument::self() {
    return std::static_pointer_cast<ThumbnailDocument>(shared_from_this());
}

void ThumbnailDocument::layout() {
    placeStage();
    layoutCards(false);
}

void ThumbnailDocument::setLayoutMode(LayoutMode mode) {
    if (_settings.mode == mode) return;
    _settings.mode = mode;
    for (const ThumbnailCardPtr& card : _cards) card->setSmaller(mode == LayoutMode::list);
    setNeedsLayout();
}

void ThumbnailDocument::setCardColumn(std::int64_t column) {
    _settings.cardColumn = column;
    layoutCards(true);
}

void ThumbnailDocument::setCardSpace(double space) {
    _settings.cardSpace = space;
    layoutCards(true);
}

void ThumbnailDocument::setThumbTransparencyGrid(bool on) {
    if (_thumbTransparencyGrid == on) return;
    _thumbTransparencyGrid = on;
    for (const ThumbnailCardPtr& card : _cards) card->setTransparencyGrid(on);
}

platform::Rect ThumbnailDocument::documentFrame() const {
    return {0, 0, bounds().width(), _contentHeight};
}

platform::Rect ThumbnailDocument::visibleRect() const {
    const platform::Rect area = _scroller ? _scroller->visibleArea() : bounds();
    return intersection(area, documentFrame());
}

void ThumbnailDocument::scrollOffsetChanged() {
    placeStage();
}

// The stage covers the view and shows the document from the scroll offset on: its bounds'
// origin is the offset, so cards placed in document coordinates land where they show.
void ThumbnailDocument::placeStage() {
    const platform::Point offset = _scroller ? _scroller->documentOffset() : platform::Point{};
    _stage->setFrame(bounds());
    _stage->setBounds({offset, bounds().size});
}

void ThumbnailDocument::setContentHeight(double height) {
    _contentHeight = height;
    if (_scroller) _scroller->setDocumentContentSize({bounds().width(), height});
}

// Every refresh walks the cards; copying the handle of each card of a large folder for every
// refresh cost more than the walk, so the copy is kept while the cards stay the same ones in
// the same order. Comparing addresses touches no card.
std::shared_ptr<const std::vector<DisplayCardPtr>> ThumbnailDocument::displayCards() const {
    const bool same =
        _displayCards && _displayCards->size() == _cards.size() &&
        std::equal(_cards.begin(), _cards.end(), _displayCards->begin(),
                   [](const ThumbnailCardPtr& card, const DisplayCardPtr& shown) {
                       return static_cast<const DisplayCard*>(card.get()) == shown.get();
                   });
    if (!same)
        _displayCards =
            std::make_shared<const std::vector<DisplayCardPtr>>(_cards.begin(), _cards.end());
    return _displayCards;
}

platform::Size ThumbnailDocument::boundsSize() const {
    return documentFrame().size;
}

namespace {
std::function<double()>& documentWorkTimeSource() {
    static std::function<double()> source;
    return source;
}
}  // namespace

void ThumbnailDocument::setAverageWorkTimeSource(std::function<double()> source) {
    documentWorkTimeSource() = std::move(source);
}

double ThumbnailDocument::averageWorkTime() const {
    const auto& source = documentWorkTimeSource();
    return source ? source() : imaging::WorkQueue::shared().averageWorkTime();
}

std::uint64_t ThumbnailDocument::memoryBudget() const {
    return foundation::Config::memoryMaxLimit();
}

void ThumbnailDocument::reloadThumbnails() {
    // A refresh displays only hidden cards: hidden, the ones on screen come back decoded anew.
    for (const ThumbnailCardPtr& card : _cards) {
        card->unload();
        card->setHidden(true);
    }
    setNeedsLayout();
    setNeedsRefreshDisplay();
}

}  // namespace gm::thumbnails
