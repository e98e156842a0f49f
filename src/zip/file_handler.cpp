// SPDX-License-Identifier: MIT
#include "zip/file_handler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "zip/file_reader.h"

namespace gm::zip {

std::shared_ptr<FileHandler> FileHandler::open(const std::string& path,
                                               platform::DispatchQueue* queue) {
    // O_NONBLOCK keeps a FIFO that carries an archive's name from blocking the opening thread;
    // it changes nothing for regular files, the only kind accepted.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat info {};
    // Checks the opened descriptor, not the path, so the answer holds for the very file that will
    // be read. The size taken here stays the handler's length from then on.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        ::close(fd);
        return nullptr;
    }
    // The queue is held as a plain pointer and not owned, so it must outlive the handler.
    auto* target = queue != nullptr ? queue : &platform::DispatchQueue::main();
    return std::shared_ptr<FileHandler>(
        new FileHandler(path, fd, static_cast<uint64_t>(info.st_size), target));
}

FileHandler::FileHandler(std::string path, int fd, uint64_t length, platform::DispatchQueue* queue)
    : _path(std::move(path)), _fd(fd), _length(length), _queue(queue) {}

// Pending queue blocks hold a shared pointer to the handler, so the descriptor stays open until
// they are done.
FileHandler::~FileHandler() {
    ::close(_fd);
}

bool FileHandler::locked() const {
    std::lock_guard lock(_mutex);
    return _locked;
}

void FileHandler::setLocked(bool locked) {
    {
        std::lock_guard lock(_mutex);
        _locked = locked;
    }
    // Called after the mutex is released, since `runNext` takes it again. When the flag was just
    // set, it returns without starting anything.
    runNext();
}

std::deque<FileHandler::PendingJob> FileHandler::awaitQueue() const {
    std::lock_guard lock(_mutex);
    return _awaitQueue;
}

void FileHandler::setAwaitQueue(std::deque<PendingJob> jobs) {
    std::lock_guard lock(_mutex);
    _awaitQueue = std::move(jobs);
}

int FileHandler::errorFlag() const {
    return _errorFlag.load();
}

// Returns whole items, not bytes: with `size` 4, `count` 3 and 10 bytes left, the result is 2,
// though all 10 bytes were copied. `pread` leaves the descriptor's own position alone, so readers
// at different offsets don't disturb each other.
int64_t FileHandler::read(void* buffer, int64_t size, int64_t count, uint64_t offset) {
    if (size <= 0 || count <= 0) return 0;
    const auto total = static_cast<uint64_t>(size) * static_cast<uint64_t>(count);
    auto* out = static_cast<char*>(buffer);
    uint64_t done = 0;
    // A positional read may come back short before the end of the file; go on until it gives 0.
    while (done < total && offset + done < _length) {
        const ssize_t got =
            ::pread(_fd, out + done, total - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Stored before the throw, so whoever catches the error can ask `errorFlag` for the
            // cause.
            _errorFlag.store(errno);
            throw FileError();
        }
        // The file may have shrunk since it was opened; without this the loop would never end.
        if (got == 0) break;
        done += static_cast<uint64_t>(got);
    }
    return static_cast<int64_t>(done / static_cast<uint64_t>(size));
}

// Never waits for the flag. Of two overlapping readers, the first finds it clear and gets `claim`
// true, the second gets false.
FileReader FileHandler::reader(uint64_t offset) {
    std::unique_lock lock(_mutex);
    const bool claim = !_locked;
    _locked = true;
    lock.unlock();
    return FileReader(shared_from_this(), offset, claim);
}

// The flag is looked at when the queue reaches the block, not at the time of this call.
void FileHandler::perform(Job job, ErrorCallback onError) {
    auto self = shared_from_this();
    _queue->async([self, job = std::move(job), onError = std::move(onError)]() mutable {
        self->runOrQueue(std::move(job), std::move(onError));
    });
}

void FileHandler::runOrQueue(Job job, ErrorCallback onError) {
    {
        // Test and append share one lock. Otherwise `setLocked(false)` could run between them,
        // find no job waiting and leave this one stranded.
        std::lock_guard lock(_mutex);
        if (_locked) {
            _awaitQueue.emplace_back(std::move(job), std::move(onError));
            return;
        }
    }
    // Runs outside the mutex, because a job may call `reader`, which locks it.
    runJob(job, onError);
}

// Starts at most one job, the oldest; the others wait for a later `setLocked(false)`.
void FileHandler::runNext() {
    PendingJob next;
    {
        std::lock_guard lock(_mutex);
        if (_locked || _awaitQueue.empty()) return;
        next = std::move(_awaitQueue.front());
        _awaitQueue.pop_front();
    }
    // The held job runs later on the queue and does not look at the flag again.
    auto self = shared_from_this();
    _queue->async([self, next = std::move(next)] { runJob(next.first, next.second); });
}

// Whatever a job throws ends here and goes to `onError`, or is dropped when there is none, so it
// doesn't reach the queue.
void FileHandler::runJob(const Job& job, const ErrorCallback& onError) {
    try {
        job();
    } catch (...) {
        if (onError) onError(std::current_exception());
    }
}

}  // namespace gm::zip
