// SPDX-License-Identifier: MIT
#pragma once

// Groups layer changes. Outside a transaction, and inside one whose duration is zero (the
// default), changes show at once: implicit animations are off. A transaction given a duration
// animates the animatable properties changed inside it from what is on screen to the new
// values, paced by the frame clock, and runs its completion once they have all finished.
// Main thread only.

#include <functional>

#include "platform/layers/timing_function.h"

namespace gm::platform {

class Transaction {
  public:
    static void begin();
    // Ends the innermost transaction; its animations are already running.
    static void commit();

    // Duration in seconds of the animations started by later changes in this transaction.
    static void setAnimationDuration(double seconds);
    static double animationDuration();
    static void setAnimationTimingFunction(TimingFunction function);
    static TimingFunction animationTimingFunction();
    // Runs on the main thread once every animation started in this transaction (and in the
    // transactions nested in it) has finished or was replaced; at the next frame when none was.
    static void setCompletionBlock(std::function<void()> completion);
    // Changes made while actions are disabled never animate.
    static void setDisableActions(bool disable);
    static bool disableActions();
};

// Begins a transaction for the lifetime of the scope.
class TransactionScope {
  public:
    TransactionScope() { Transaction::begin(); }
    ~TransactionScope() { Transaction::commit(); }
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;
};

}  // namespace gm::platform
