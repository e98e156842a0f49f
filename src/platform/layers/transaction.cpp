// SPDX-License-Identifier: MIT
#include "platform/layers/transaction.h"

#include <vector>

#include "platform/layers/layer_animator.h"
#include "platform/layers/transaction_group.h"

namespace gm::platform {
namespace {

struct OpenTransaction {
    double duration = 0;
    TimingFunction timing = TimingFunction::defaultTiming;
    bool disableActions = false;
    std::shared_ptr<TransactionGroup> group = std::make_shared<TransactionGroup>();
};

std::vector<OpenTransaction>& stack() {
    static std::vector<OpenTransaction> open;
    return open;
}

// Settings made outside any transaction apply to nothing that animates, so they go to a
// scratch record that is reset by the next begin.
OpenTransaction& innermost() {
    static OpenTransaction scratch;
    return stack().empty() ? scratch : stack().back();
}

void runWhenDue(const std::shared_ptr<TransactionGroup>& group) {
    if (!group->committed || group->pending > 0 || !group->completion) return;
    auto completion = std::move(group->completion);
    group->completion = nullptr;
    completion();
}

}  // namespace

void Transaction::begin() {
    OpenTransaction next;
    if (!stack().empty()) {
        // A nested transaction starts from its parent's settings, with its own completion.
        next.duration = stack().back().duration;
        next.timing = stack().back().timing;
        next.disableActions = stack().back().disableActions;
    }
    stack().push_back(std::move(next));
}

void Transaction::commit() {
    if (stack().empty()) return;
    auto group = stack().back().group;
    stack().pop_back();
    group->committed = true;
    // Completions of transactions that animated nothing still run asynchronously, as those
    // that animated do, so callers see one order either way.
    if (group->pending == 0 && group->completion) {
        LayerAnimator::shared().runAtNextFrame([group] { runWhenDue(group); });
    }
}

void Transaction::setAnimationDuration(double seconds) {
    innermost().duration = seconds > 0 ? seconds : 0;
}
double Transaction::animationDuration() {
    return innermost().duration;
}
void Transaction::setAnimationTimingFunction(TimingFunction function) {
    innermost().timing = function;
}
TimingFunction Transaction::animationTimingFunction() {
    return innermost().timing;
}
void Transaction::setCompletionBlock(std::function<void()> completion) {
    innermost().group->completion = std::move(completion);
}
void Transaction::setDisableActions(bool disable) {
    innermost().disableActions = disable;
}
bool Transaction::disableActions() {
    return innermost().disableActions;
}

AnimationParameters currentAnimationParameters() {
    AnimationParameters parameters;
    if (stack().empty() || stack().back().disableActions) return parameters;
    parameters.duration = stack().back().duration;
    parameters.timing = stack().back().timing;
    for (const auto& open : stack()) parameters.groups.push_back(open.group);
    return parameters;
}

void finishAnimationOf(const TransactionGroups& groups) {
    for (const auto& group : groups) {
        --group->pending;
        runWhenDue(group);
    }
}

}  // namespace gm::platform
