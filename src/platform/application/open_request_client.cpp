// SPDX-License-Identifier: MIT
// The sending side of open requests and the per-user socket folder, on plain POSIX sockets so
// that a second launch can hand its paths over before it makes an application object.

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/application/open_request_codec.h"
#include "platform/application/open_requests.h"

namespace gm::platform {
namespace {

bool isPrivateFolder(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

std::string socketFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return std::string(runtime) + "/glintmosaic";
    return "/tmp/glintmosaic-" + std::to_string(::geteuid());
}

class Fd {
  public:
    explicit Fd(int fd) : _fd(fd) {}
    ~Fd() {
        if (_fd >= 0) ::close(_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return _fd; }

  private:
    int _fd;
};

bool connectTo(const Fd& fd, const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// The listener must be this user's: the folder is private, and the peer says so too.
bool peerIsSameUser(const Fd& fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    return credentials.uid == ::geteuid();
}

bool sendAll(const Fd& fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const auto n = ::send(fd.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += std::size_t(n);
    }
    return true;
}

bool awaitAck(const Fd& fd, int timeoutMs) {
    pollfd waiting{fd.get(), POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&waiting, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return false;
    char answer = 0;
    return ::recv(fd.get(), &answer, 1, 0) == 1 && answer == kOpenRequestAck;
}

}  // namespace

std::optional<std::string> defaultOpenRequestSocket() {
    const auto folder = socketFolder();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    if (!isPrivateFolder(folder)) return std::nullopt;
    auto path = folder + "/open-request";
    if (path.size() >= sizeof(sockaddr_un::sun_path)) return std::nullopt;
    return path;
}

bool sendOpenRequest(const std::string& socketPath, const std::vector<std::string>& paths,
                     int timeoutMs) {
    const auto parts = encodeOpenRequestParts(paths);
    if (!parts) return false;
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0 || !connectTo(fd, socketPath) || !peerIsSameUser(fd)) return false;
    // Each part is answered before the next goes; the listener opens the list after the last.
    for (const auto& part : *parts) {
        if (!sendAll(fd, part) || !awaitAck(fd, timeoutMs)) return false;
    }
    return true;
}

}  // namespace gm::platform
