// SPDX-License-Identifier: MIT
#pragma once

// One archive file opened read-only for positional reads, with its length, its busy flag and the
// jobs that wait for it. Any thread may read through it; `locked` and `awaitQueue` are guarded.

#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/dispatch/dispatch.h"

namespace gm::zip {

class FileReader;

class FileHandler : public std::enable_shared_from_this<FileHandler> {
  public:
    // The one way a read of the file fails.
    class FileError : public std::exception {
      public:
        const char* what() const noexcept override { return "readError"; }
    };

    using Job = std::function<void()>;  // may throw
    using ErrorCallback = std::function<void(std::exception_ptr)>;
    using PendingJob = std::pair<Job, ErrorCallback>;

    // Opens a regular file; none when it cannot be opened or is not a regular file. Jobs of
    // `perform` run on `queue`, the main queue when none is given.
    static std::shared_ptr<FileHandler> open(const std::string& path,
                                             platform::DispatchQueue* queue = nullptr);
    ~FileHandler();
    FileHandler(const FileHandler&) = delete;
    FileHandler& operator=(const FileHandler&) = delete;

    const std::string& path() const { return _path; }
    uint64_t length() const { return _length; }
    platform::DispatchQueue& queue() const { return *_queue; }

    bool locked() const;
    // Every write runs `runNext`, which may start the first waiting job.
    void setLocked(bool locked);
    std::deque<PendingJob> awaitQueue() const;
    void setAwaitQueue(std::deque<PendingJob> jobs);
    // The errno of the last failed read, 0 when no read has failed.
    int errorFlag() const;

    // Reads up to size * count bytes at `offset` into `buffer`; returns the number of whole items
    // read, fewer at the end of the file. Throws FileError when the read fails.
    int64_t read(void* buffer, int64_t size, int64_t count, uint64_t offset);

    // A cursor at `offset`. A free handler is claimed by the cursor for its life; a busy one gives
    // a cursor that reads at its own position without claiming anything.
    FileReader reader(uint64_t offset);

    // Runs `job` on `queue`, or holds it until the handler is free. Returns at once.
    void perform(Job job, ErrorCallback onError = nullptr);

  private:
    friend class FileReader;
    FileHandler(std::string path, int fd, uint64_t length, platform::DispatchQueue* queue);
    void runOrQueue(Job job, ErrorCallback onError);
    void runNext();
    static void runJob(const Job& job, const ErrorCallback& onError);

    std::string _path;
    int _fd;
    uint64_t _length;
    platform::DispatchQueue* _queue;
    mutable std::mutex _mutex;  // guards _locked and _awaitQueue
    bool _locked = false;
    std::deque<PendingJob> _awaitQueue;
    std::atomic<int> _errorFlag{0};
};

}  // namespace gm::zip
