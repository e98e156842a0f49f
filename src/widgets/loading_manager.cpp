// SPDX-License-Identifier: MIT
#include "widgets/loading_manager.h"

#include "foundation/delayer.h"
#include "platform/layers/transaction.h"

namespace gm::widgets {
namespace {

// Keeps the list of managers that pair a target with a delayed spinner. A show finds or adds the
// target's manager, whose start() schedules display(); that puts the spinner into the target's
// host layer, while hide() cancels the wait, removes the spinner and drops the entry. The list
// owns the managers, and lookups also clear out entries whose target has gone, so an index holds
// only until the list next changes.
std::vector<std::shared_ptr<LoadingManager>>& entries() {
    static std::vector<std::shared_ptr<LoadingManager>> all;
    return all;
}

}  // namespace

LoadingTarget::LoadingTarget(const std::shared_ptr<platform::View>& view)
    : _identity(view), _host([weak = std::weak_ptr<platform::View>(view)] {
          // The layer is looked up at each call, so a view that has changed its layer gets the
          // spinner in the current one.
          auto v = weak.lock();
          return v ? v->layer() : nullptr;
      }) {}

LoadingTarget::LoadingTarget(const std::shared_ptr<platform::Layer>& layer)
    : _identity(layer),
      _host([weak = std::weak_ptr<platform::Layer>(layer)] { return weak.lock(); }) {}

bool LoadingTarget::is(const LoadingTarget& other) const {
    auto a = _identity.lock();
    // Two freed targets both lock to null; testing `a` first keeps them from counting as equal.
    return a && a == other._identity.lock();
}

const std::vector<std::shared_ptr<LoadingManager>>& LoadingManager::registry() {
    return entries();
}

LoadingManager::~LoadingManager() {
    // The spinner is held weakly here, so it would stay on screen after its manager if not
    // removed.
    if (auto spinner = _layer.lock()) spinner->removeFromSuperlayer();
}

void LoadingManager::show(const LoadingTarget& target, double delay, platform::Size size) {
    if (auto index = indexOf(target)) return entries()[*index]->start(target, delay);
    auto manager = std::make_shared<LoadingManager>(size);
    entries().push_back(manager);
    manager->start(target, delay);
}

void LoadingManager::hide(const std::optional<LoadingTarget>& target) {
    if (!target) return prune();
    const auto index = indexOf(*target);
    if (!index) return;
    // This copy keeps the manager alive through stop() and the erase.
    auto manager = entries()[*index];
    manager->stop();
    entries().erase(entries().begin() + static_cast<std::ptrdiff_t>(*index));
}

std::optional<std::size_t> LoadingManager::indexOf(const LoadingTarget& target) {
    auto& all = entries();
    // Walking backwards keeps the unvisited indices valid after an erase. With entries A, freed, B
    // and a search for A, index 1 is erased, B moves down to 1, and A is still found at 0.
    for (std::size_t i = all.size(); i-- > 0;) {
        const auto& manager = all[i];
        if (!manager->_target || manager->_target->isGone()) {
            // `manager` refers to the slot about to be erased, so a copy must own the object while
            // stop() calls shared_from_this().
            auto gone = manager;
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
            gone->stop();
            continue;
        }
        if (manager->_target->is(target)) return i;
    }
    return std::nullopt;
}

void LoadingManager::prune() {
    auto& all = entries();
    for (std::size_t i = all.size(); i-- > 0;) {
        if (all[i]->_target && !all[i]->_target->isGone()) continue;
        auto gone = all[i];
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
        gone->stop();
    }
}

bool LoadingManager::isShowing() const {
    auto spinner = _layer.lock();
    return spinner && spinner->superlayer();
}

void LoadingManager::start(const std::optional<LoadingTarget>& target, double delay) {
    // A missing target means the current one. If its spinner is already up nothing happens; if it
    // is still waiting, the delay is scheduled again.
    if (!target || (_target && _target->is(*target))) {
        if (isShowing()) return;
    } else {
        _target = target;
    }
    std::weak_ptr<LoadingManager> weak = weak_from_this();
    // stop() cancels with this same pair of manager and 0, so the two must stay in step.
    foundation::Delayer::timeout(
        shared_from_this(), 0,
        [weak] {
            if (auto manager = weak.lock()) manager->display();
        },
        delay);
}

void LoadingManager::display() {
    // Pruning may drop this manager's own entry; the timeout's locked pointer keeps it alive until
    // display() returns.
    if (!_target || _target->isGone()) return prune();
    auto host = _target->host();
    if (!host) return;
    auto spinner = _layer.lock();
    if (spinner && spinner->superlayer() == host) return;
    if (!spinner) spinner = LoadingLayer::make(_size);
    spinner->setZPosition(100);
    host->addSublayer(spinner);
    // Centring needs the superlayer's size and does nothing without one, so it follows
    // addSublayer.
    spinner->centerInSuperlayer();
    _layer = spinner;
}

void LoadingManager::stop() {
    foundation::Delayer::cancel(shared_from_this(), 0);
    if (auto spinner = _layer.lock()) spinner->removeFromSuperlayer();
    _layer.reset();
}

}  // namespace gm::widgets
