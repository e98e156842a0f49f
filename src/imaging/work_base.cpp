// SPDX-License-Identifier: MIT
#include "imaging/work_protocol.h"

namespace gm::imaging {

// Stores a work's shared fields and guards the changeable ones with one mutex, held just long
// enough to copy or swap a value. Getters return copies, so a caller can use a callback after the
// lock is released, even if a setter replaces it meanwhile. The target is owned, while the holder
// is kept weakly and does not stay alive because of the work.
WorkBase::WorkBase(AnyObject target, const AnyObject& holder, std::int64_t flag,
                   std::uint64_t priority, WorkCallback callback, WorkAborted aborted)
    : _target(std::move(target)),
      _holder(holder),
      _holderKey(holder.get()),
      _flag(flag),
      _priority(priority),
      _callback(std::move(callback)),
      _aborted(std::move(aborted)) {}

// Call this before the work is shared: holderKey() reads the key without the lock, and
// WaitingWorks records it on insert.
void WorkBase::setHolder(const std::weak_ptr<void>& holder, const void* key) {
    std::lock_guard lock(_fieldsMutex);
    _holder = holder;
    _holderKey = key;
}

AnyObject WorkBase::target() const {
    std::lock_guard lock(_fieldsMutex);
    return _target;
}

void WorkBase::setTarget(AnyObject target) {
    AnyObject old;
    {
        std::lock_guard lock(_fieldsMutex);
        old = std::exchange(_target, std::move(target));
    }
    // `old` is released here, outside the lock, in case it was the last owner.
}

AnyObject WorkBase::holder() const {
    std::lock_guard lock(_fieldsMutex);
    return _holder.lock();
}

bool WorkBase::holderGone() const {
    std::lock_guard lock(_fieldsMutex);
    return _holder.expired();
}

WorkCallback WorkBase::callback() const {
    std::lock_guard lock(_fieldsMutex);
    return _callback;
}

void WorkBase::setCallback(WorkCallback callback) {
    // Declared outside the locked block so that the old closure is destroyed after unlocking; its
    // captures may run destructors that call back into this work, and the mutex is not recursive.
    WorkCallback old;
    {
        std::lock_guard lock(_fieldsMutex);
        old = std::exchange(_callback, std::move(callback));
    }
}

WorkAborted WorkBase::aborted() const {
    std::lock_guard lock(_fieldsMutex);
    return _aborted;
}

void WorkBase::setAborted(WorkAborted aborted) {
    WorkAborted old;
    {
        std::lock_guard lock(_fieldsMutex);
        old = std::exchange(_aborted, std::move(aborted));
    }
}

}  // namespace gm::imaging
