// SPDX-License-Identifier: MIT
#pragma once

// The works waiting in a work queue, in the order they start: by priority, then in the order
// they were added. Adding, removing and finding a work, and the works of one holder, cost a
// logarithm of the count rather than a walk of the list. A held work that a start passed over
// is parked, out of the starts' walk but in its place, until the holds are cleared. Main
// thread, like the queue's lists.

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "imaging/work_protocol.h"

namespace gm::imaging {

class WaitingWorks {
  public:
    // Where a work waits: its priority, then a number that grows with every add.
    using Place = std::pair<std::uint64_t, std::uint64_t>;
    struct Entry {
        WorkPtr work;
        // The holder key the work had when added, which finds it again.
        std::uintptr_t holderKey = 0;
    };
    using Map = std::map<Place, Entry>;
    using iterator = Map::iterator;

    bool contains(const WorkPtr& work) const { return _places.contains(work.get()); }
    std::size_t size() const { return _works.size() + _parked.size(); }
    bool empty() const { return size() == 0; }

    // Behind every waiting work of equal priority, before the first of a greater one.
    void insert(const WorkPtr& work) { insert(work, work->priority()); }
    // The same at another priority than the work's own (a work raised while it waits).
    void insert(const WorkPtr& work, std::uint64_t priority);
    // The priority a waiting work waits at.
    std::uint64_t priorityOf(const WorkPtr& work) const { return _places.at(work.get()).first; }
    // Takes the work out; false when it was not waiting.
    bool erase(const WorkPtr& work);
    iterator erase(iterator at);
    // Takes a held work out of the walk; answers the work after it.
    iterator park(iterator at);
    // Puts every parked work back in its place.
    void unparkAll() { _works.merge(_parked); }

    // The works a start walks: all but the parked ones.
    iterator begin() { return _works.begin(); }
    iterator end() { return _works.end(); }
    // The first work at or after a place, which may be gone: a walk reads on from there after
    // callbacks changed the list.
    iterator from(const Place& place) { return _works.lower_bound(place); }

    // The waiting works whose holder key is `holderKey`, in the order they start.
    std::vector<WorkPtr> ofHolder(const void* holderKey) const;
    std::deque<WorkPtr> inOrder() const;

  private:
    void eraseFrom(Map& map, Map::iterator at);
    const Entry* find(const Place& place) const;

    Map _works;
    Map _parked;
    std::unordered_map<const WorkProtocol*, Place> _places;
    // Holder key and place of every waiting work that has a holder.
    std::set<std::pair<std::uintptr_t, Place>> _byHolder;
    std::uint64_t _added = 0;
};

}  // namespace gm::imaging
