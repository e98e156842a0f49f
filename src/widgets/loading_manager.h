// SPDX-License-Identifier: MIT
#pragma once

// A delayed busy indicator: show(target, delay) puts a spinner in the centre of a view or a
// layer once `delay` seconds have passed, unless hide(target) comes first, so an operation that
// ends within the delay shows nothing. One manager per target lives in a global registry; the
// manager holds its target and its spinner weakly, and the entry of a freed target goes at the
// next look. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/views/view.h"
#include "widgets/loading_layer.h"

namespace gm::widgets {

// What a spinner is shown on: a view (in its layer) or a layer. Compared by identity.
class LoadingTarget {
  public:
    LoadingTarget(const std::shared_ptr<platform::View>& view);    // NOLINT: converts
    LoadingTarget(const std::shared_ptr<platform::Layer>& layer);  // NOLINT: converts
    bool isGone() const { return _identity.expired(); }
    bool is(const LoadingTarget& other) const;
    // The layer that hosts the spinner; none once the target is gone.
    std::shared_ptr<platform::Layer> host() const { return _host(); }

  private:
    std::weak_ptr<const void> _identity;
    std::function<std::shared_ptr<platform::Layer>()> _host;
};

class LoadingManager : public std::enable_shared_from_this<LoadingManager> {
  public:
    static constexpr platform::Size kDefaultSize{30, 30};

    explicit LoadingManager(platform::Size size) : _size(size) {}
    ~LoadingManager();
    LoadingManager(const LoadingManager&) = delete;
    LoadingManager& operator=(const LoadingManager&) = delete;

    // The size given with a later show of the same target is ignored.
    static void show(const LoadingTarget& target, double delay, platform::Size size = kDefaultSize);
    // Without a target, only drops the entries of freed targets.
    static void hide(const std::optional<LoadingTarget>& target);
    static std::optional<std::size_t> indexOf(const LoadingTarget& target);
    static void prune();
    static const std::vector<std::shared_ptr<LoadingManager>>& registry();

    bool isShowing() const;
    void start(const std::optional<LoadingTarget>& target, double delay);
    void display();
    void stop();
    std::shared_ptr<LoadingLayer> layer() const { return _layer.lock(); }
    platform::Size size() const { return _size; }

  private:
    platform::Size _size;
    std::optional<LoadingTarget> _target;
    std::weak_ptr<LoadingLayer> _layer;
};

}  // namespace gm::widgets
