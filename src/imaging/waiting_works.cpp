// SPDX-License-Identifier: MIT
#include "imaging/waiting_works.h"

namespace gm::imaging {

void WaitingWorks::insert(const WorkPtr& work) {
    const Place place{work->priority(), _added++};
    const auto key = reinterpret_cast<std::uintptr_t>(work->holderKey());
    _works.emplace(place, Entry{work, key});
    _places.emplace(work.get(), place);
    if (key != 0) _byHolder.emplace(key, place);
}

bool WaitingWorks::erase(const WorkPtr& work) {
    const auto found = _places.find(work.get());
    if (found == _places.end()) return false;
    erase(_works.find(found->second));
    return true;
}

WaitingWorks::iterator WaitingWorks::erase(iterator at) {
    if (at->second.holderKey != 0) _byHolder.erase({at->second.holderKey, at->first});
    _places.erase(at->second.work.get());
    return _works.erase(at);
}

std::vector<WorkPtr> WaitingWorks::ofHolder(const void* holderKey) const {
    std::vector<WorkPtr> out;
    const auto key = reinterpret_cast<std::uintptr_t>(holderKey);
    if (key == 0) return out;
    for (auto at = _byHolder.lower_bound({key, Place{0, 0}});
         at != _byHolder.end() && at->first == key; ++at)
        out.push_back(_works.at(at->second).work);
    return out;
}

std::deque<WorkPtr> WaitingWorks::inOrder() const {
    std::deque<WorkPtr> out;
    for (const auto& [place, entry] : _works) out.push_back(entry.work);
    return out;
}

}  // namespace gm::imaging
