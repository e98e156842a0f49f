// SPDX-License-Identifier: MIT
#include "platform/process/process_runner.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace gm::platform {
namespace {

// NUL-terminated arrays of C strings over strings that outlive them: argv and envp as bytes.
std::vector<const char*> cStrings(const std::vector<std::string>& list) {
    std::vector<const char*> out;
    out.reserve(list.size() + 1);
    for (const auto& item : list) out.push_back(item.c_str());
    out.push_back(nullptr);
    return out;
}

std::vector<std::string> argumentVector(const ProcessRequest& request) {
    std::vector<std::string> out{request.program};
    out.insert(out.end(), request.arguments.begin(), request.arguments.end());
    return out;
}

std::vector<std::string> environmentVector(const std::map<std::string, std::string>& environment) {
    // Nothing of the program's own environment is passed on.
    std::vector<std::string> out;
    out.reserve(environment.size());
    for (const auto& [name, value] : environment) out.push_back(name + '=' + value);
    return out;
}

void closeDescriptor(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// One run: owns the child's output pipe and its process descriptor, and deletes itself after
// the completion ran. Main thread.
class ProcessRun : public QObject {
  public:
    ProcessRun(std::size_t limit, ProcessCompletion completion)
        : _limit(limit), _completion(std::move(completion)) {}

    ~ProcessRun() override {
        _outputNotifier.reset();
        _exitNotifier.reset();
        closeDescriptor(_output);
        closeDescriptor(_exitFd);
    }

    void start(const ProcessRequest& request) {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) return failToStart(std::strerror(errno));
        const auto argv = argumentVector(request);
        const auto envp = environmentVector(request.environment);
        GError* error = nullptr;
        // Standard output and error share the pipe's end; standard input is /dev/null.
        const gboolean started = g_spawn_async_with_pipes_and_fds(
            request.workingDirectory.empty() ? nullptr : request.workingDirectory.c_str(),
            cStrings(argv).data(), cStrings(envp).data(), G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
            nullptr, -1, pipe[1], pipe[1], nullptr, nullptr, 0, &_pid, nullptr, nullptr, nullptr,
            &error);
        ::close(pipe[1]);
        _output = pipe[0];
        if (!started) {
            const std::string why = error != nullptr ? error->message : "cannot start";
            if (error != nullptr) g_error_free(error);
            return failToStart(why);
        }
        ::fcntl(_output, F_SETFL, ::fcntl(_output, F_GETFL) | O_NONBLOCK);
        _outputNotifier = std::make_unique<QSocketNotifier>(_output, QSocketNotifier::Read);
        QObject::connect(_outputNotifier.get(), &QSocketNotifier::activated, this,
                         [this] { collect(); });
        watchExit();
    }

  private:
    void watchExit() {
        _exitFd = static_cast<int>(::syscall(SYS_pidfd_open, _pid, 0));
        if (_exitFd >= 0) {
            _exitNotifier = std::make_unique<QSocketNotifier>(_exitFd, QSocketNotifier::Read);
            QObject::connect(_exitNotifier.get(), &QSocketNotifier::activated, this,
                             [this] { reap(); });
            return;
        }
        // A kernel without process descriptors: look for the exit now and then.
        auto* poll = new QTimer(this);
        QObject::connect(poll, &QTimer::timeout, this, [this] { reap(); });
        poll->start(50);
    }

    // Reads what the pipe holds now, keeping up to the limit and dropping the rest. A pipe holds
    // at most 1 MiB, so a bounded number of reads empties what an exited child left, while a
    // background child that keeps writing cannot hold the main thread here.
    void collect() {
        if (_output < 0) return;
        char buffer[65536];
        for (int reads = 0; reads < 17; ++reads) {
            const ssize_t got = ::read(_output, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                // End of output, or nothing more for now.
                if (got == 0 && _outputNotifier) _outputNotifier->setEnabled(false);
                return;
            }
            const std::size_t room = _limit - std::min(_limit, _result.output.size());
            const auto take = std::min(room, static_cast<std::size_t>(got));
            _result.output.append(buffer, take);
            if (take < static_cast<std::size_t>(got)) _result.outputTruncated = true;
        }
    }

    void reap() {
        if (_done) return;
        int status = 0;
        const pid_t ended = ::waitpid(_pid, &status, WNOHANG);
        if (ended == 0 || (ended < 0 && errno == EINTR)) return;
        // What the child wrote before it ended is in the pipe already.
        collect();
        if (ended > 0 && WIFEXITED(status)) {
            _result.outcome = ProcessResult::Outcome::exited;
            _result.exitStatus = WEXITSTATUS(status);
        } else {
            _result.outcome = ProcessResult::Outcome::killed;
            _result.error = ended > 0 && WIFSIGNALED(status)
                                ? std::string("ended by signal ") + std::to_string(WTERMSIG(status))
                                : std::string("lost track of the process");
        }
        g_spawn_close_pid(_pid);
        complete();
    }

    void failToStart(const std::string& why) {
        _result.outcome = ProcessResult::Outcome::failedToStart;
        _result.error = why;
        complete();
    }

    void complete() {
        _done = true;
        // A background child may keep the output open: stop listening to it rather than wait.
        _outputNotifier.reset();
        _exitNotifier.reset();
        closeDescriptor(_output);
        closeDescriptor(_exitFd);
        // Queued, so that the completion never runs inside `runProcess` itself.
        QTimer::singleShot(0, this, [this] {
            auto completion = std::move(_completion);
            const ProcessResult result = _result;
            deleteLater();
            if (completion) completion(result);
        });
    }

    std::size_t _limit;
    ProcessCompletion _completion;
    ProcessResult _result;
    GPid _pid = -1;
    int _output = -1;
    int _exitFd = -1;
    std::unique_ptr<QSocketNotifier> _outputNotifier;
    std::unique_ptr<QSocketNotifier> _exitNotifier;
    bool _done = false;
};

}  // namespace

void runProcess(const ProcessRequest& request, ProcessCompletion completion) {
    auto* run = new ProcessRun(request.outputLimit, std::move(completion));
    run->start(request);
}

std::string homeDirectory() {
    // The bytes of HOME as they are, so that a home whose name is not UTF-8 still works.
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] != '\0' ? std::string(home) : std::string(g_get_home_dir());
}

}  // namespace gm::platform
