// SPDX-License-Identifier: MIT
#pragma once

// Bookkeeping shared by a transaction and the animations it started: the completion runs when
// the transaction was committed and no animation of it is left. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/layers/timing_function.h"

namespace gm::platform {

struct TransactionGroup {
    int pending = 0;
    bool committed = false;
    std::function<void()> completion;
};

using TransactionGroups = std::vector<std::shared_ptr<TransactionGroup>>;

// What a change made now should do: animate (duration > 0) or not.
struct AnimationParameters {
    double duration = 0;
    TimingFunction timing = TimingFunction::defaultTiming;
    TransactionGroups groups;  // the open transactions, outermost first
};

// The parameters of the open transactions; a zero duration when changes should show at once.
AnimationParameters currentAnimationParameters();

// Marks one animation of each group as finished and runs the completions that became due.
void finishAnimationOf(const TransactionGroups& groups);

}  // namespace gm::platform
