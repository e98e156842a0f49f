// SPDX-License-Identifier: MIT
#include "app/load_runner.h"

#include "imaging/promise_work.h"
#include "imaging/work_queue.h"

namespace gm::app {
namespace {

// Window loads are the most urgent works of the queue.
constexpr std::uint64_t kLoadPriority = 0;

// Wraps a load's three callbacks in one promise work: the build's scanner resolves the work,
// travels as a type-erased value and is unpacked for the result callback.
class QueueLoadRunner final : public LoadRunner {
  public:
    void run(const std::shared_ptr<void>& holder, Build build, Result result,
             Aborted aborted) override {
        auto work = imaging::PromiseWork::make(
            nullptr, holder, 0, kLoadPriority,
            [build = std::move(build)](const imaging::WorkResolve& resolve,
                                       const imaging::WorkReject&) { resolve(build()); },
            [result = std::move(result)](const imaging::WorkResult& value) {
                // The pointer form of any_cast yields null on a type mismatch instead of throwing,
                // so the result callback then receives a null scanner.
                const auto* scanner = std::any_cast<sources::ScannerPtr>(&value);
                result(scanner != nullptr ? *scanner : nullptr);
            },
            [aborted = std::move(aborted)] { aborted(); });
        imaging::WorkQueue::shared().add(work);
    }
};

std::shared_ptr<LoadRunner>& installed() {
    static std::shared_ptr<LoadRunner> runner = std::make_shared<QueueLoadRunner>();
    return runner;
}

}  // namespace

LoadRunner& LoadRunner::current() {
    return *installed();
}

void LoadRunner::setCurrent(std::shared_ptr<LoadRunner> runner) {
    // Replacing the runner releases the old one, so a reference from current() must not be kept
    // across this call unless something else owns that runner.
    installed() = runner ? std::move(runner) : std::make_shared<QueueLoadRunner>();
}

}  // namespace gm::app
