// SPDX-License-Identifier: MIT
#pragma once

// What display scheduling needs of a card and of the document that holds the cards, so the
// scheduler runs without layers or views. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/geometry/geometry.h"

namespace gm::thumbnails {

// One card as the scheduler sees it: where it lies, whether it shows, and its load calls.
class DisplayCard {
  public:
    virtual ~DisplayCard() = default;
    // Document coordinates; the zero rect for a card the layout could not place.
    virtual platform::Rect frame() const = 0;
    virtual bool isHidden() const = 0;
    virtual void setHidden(bool hidden) = 0;
    // Bytes the card's thumbnail holds or would need.
    virtual std::uint64_t memoryCost() const = 0;
    // Makes the thumbnail and starts loading it; smaller priorities run first.
    virtual void display(int priority) = 0;
    // Warms the thumbnail in the image cache, without keeping it in the card.
    virtual void preload(std::uint64_t priority) = 0;
    // Cancels the card's works and releases the thumbnail it holds.
    virtual void unload() = 0;
    // Whether the card shows a thumbnail whose picture has not arrived yet.
    virtual bool isAwaitingThumbnail() const { return false; }
    // The card, displayed earlier at a greater priority, is wanted at `priority` now: its
    // thumbnail's loads still waiting move there.
    virtual void raise(int /*priority*/) {}
};

using DisplayCardPtr = std::shared_ptr<DisplayCard>;

// The vertical extents of the placed cards, in document order, for layouts whose cards never
// start nor end above the card before them (rows, lists). A refresh looks the cards near the
// view up in it instead of reading every card.
class CardFrameIndex {
  public:
    // Lists the card at this position of the document order; positions come in ascending
    // order. The zero frame is not listed. False, and the index is unusable, when the frame
    // starts or ends above the last listed one.
    bool add(std::size_t position, const platform::Rect& frame);
    // Forgets the cards from this position of the document order on.
    void truncate(std::size_t position);
    // The positions of the listed cards whose frames may reach into [top, bottom]: every
    // listed card meeting that span is among them. Empty when the span is empty or not a
    // number.
    std::pair<std::size_t, std::size_t> spanning(double top, double bottom) const;
    std::size_t size() const { return _positions.size(); }
    std::size_t position(std::size_t entry) const { return _positions[entry]; }

  private:
    std::vector<std::size_t> _positions;
    std::vector<double> _tops;
    std::vector<double> _bottoms;
};

// The document side: its cards in document order and the figures a refresh reads.
class DisplayHost {
  public:
    virtual ~DisplayHost() = default;
    // Shared and read-only: a refresh keeps the list it was given, even when the document
    // replaces it meanwhile.
    virtual std::shared_ptr<const std::vector<DisplayCardPtr>> displayCards() const = 0;
    virtual platform::Rect visibleRect() const = 0;
    virtual platform::Size boundsSize() const = 0;
    // Height of the whole document.
    virtual double documentHeight() const = 0;
    // Mean seconds per work of the shared work queue; 0 before the first.
    virtual double averageWorkTime() const = 0;
    // Bytes that shown cards and preloads may hold together.
    virtual std::uint64_t memoryBudget() const = 0;
    // The frames of the cards of displayCards(), when their order can be relied on; none
    // otherwise. A host that gives it promises that every card it does not list has the zero
    // frame (cards appended since it was made included), and that cards are shown by the
    // display scheduling alone: other paths may only hide them.
    virtual std::shared_ptr<const CardFrameIndex> frameIndex() const { return nullptr; }
};

}  // namespace gm::thumbnails
