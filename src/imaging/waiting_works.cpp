// SPDX-License-Identifier: MIT
#include "imaging/waiting_works.h"

#include <iterator>

namespace gm::imaging {

// Keeps waiting works sorted by place, with indexes by work and by holder beside the lists. An
// entry sits in either _works or _parked, while _places and _byHolder cover both, so adding and
// erasing update them together. Parking only moves an entry between the lists, as its place stays
// the same. A work has to be erased before it is inserted again, because _places holds one place
// per work.
void WaitingWorks::insert(const WorkPtr& work, std::uint64_t priority) {
    const Place place{priority, _added++};
    const auto key = reinterpret_cast<std::uintptr_t>(work->holderKey());
    _works.emplace(place, Entry{work, key});
    _places.emplace(work.get(), place);
    if (key != 0) _byHolder.emplace(key, place);
}

bool WaitingWorks::erase(const WorkPtr& work) {
    const auto found = _places.find(work.get());
    if (found == _places.end()) return false;
    const auto at = _works.find(found->second);
    if (at != _works.end())
        eraseFrom(_works, at);
    else
        eraseFrom(_parked, _parked.find(found->second));
    return true;
}

WaitingWorks::iterator WaitingWorks::erase(iterator at) {
    const auto next = std::next(at);
    eraseFrom(_works, at);
    return next;
}

void WaitingWorks::eraseFrom(Map& map, Map::iterator at) {
    // The index keys are read from the entry, so the entry itself has to go last.
    if (at->second.holderKey != 0) _byHolder.erase({at->second.holderKey, at->first});
    _places.erase(at->second.work.get());
    map.erase(at);
}

WaitingWorks::iterator WaitingWorks::park(iterator at) {
    const auto next = std::next(at);
    // Moving the map node keeps the entry and its place without copying either.
    _parked.insert(_works.extract(at));
    return next;
}

const WaitingWorks::Entry* WaitingWorks::find(const Place& place) const {
    if (const auto at = _works.find(place); at != _works.end()) return &at->second;
    if (const auto at = _parked.find(place); at != _parked.end()) return &at->second;
    return nullptr;
}

std::vector<WorkPtr> WaitingWorks::ofHolder(const void* holderKey) const {
    std::vector<WorkPtr> out;
    const auto key = reinterpret_cast<std::uintptr_t>(holderKey);
    if (key == 0) return out;
    // Place {0, 0} sorts before or level with every place of this key, so the walk starts at the
    // holder's first work.
    for (auto at = _byHolder.lower_bound({key, Place{0, 0}});
         at != _byHolder.end() && at->first == key; ++at)
        out.push_back(find(at->second)->work);
    return out;
}

std::deque<WorkPtr> WaitingWorks::inOrder() const {
    std::deque<WorkPtr> out;
    auto a = _works.begin(), b = _parked.begin();
    while (a != _works.end() || b != _parked.end()) {
        // Merges two sorted lists: works at (1, 0) and (5, 2) with one parked at (1, 1) come out
        // as (1, 0), (1, 1), (5, 2).
        const bool fromA = b == _parked.end() || (a != _works.end() && a->first < b->first);
        out.push_back((fromA ? a++ : b++)->second.work);
    }
    return out;
}

}  // namespace gm::imaging
