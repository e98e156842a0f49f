// SPDX-License-Identifier: MIT
#pragma once

// Open requests from later launches: the running instance listens on a local socket in a
// per-user folder (mode 0700, checked); a later launch hands it its paths and exits. Only
// connections from the same user are read, and only the bounded path message is accepted.
// The server lives on the main thread; `sendOpenRequest` may run before the application
// object exists.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gm::platform {

// The socket's path in the user's runtime folder (else a private folder in /tmp), making the
// folder when missing; none when the folder is not the user's own and private.
std::optional<std::string> defaultOpenRequestSocket();

// Hands the paths to the instance listening at the socket; true when it took them. Fails at
// once when nothing listens, and after `timeoutMs` when the listener does not answer.
bool sendOpenRequest(const std::string& socketPath, const std::vector<std::string>& paths,
                     int timeoutMs = 3000);

class OpenRequestServer {
  public:
    using Handler = std::function<void(std::vector<std::string> paths)>;

    OpenRequestServer(std::string socketPath, Handler handler);
    ~OpenRequestServer();
    OpenRequestServer(const OpenRequestServer&) = delete;
    OpenRequestServer& operator=(const OpenRequestServer&) = delete;

    // Starts listening, taking over a socket that nobody answers on; false when another
    // instance listens or the socket cannot be made.
    bool listen();
    const std::string& socketPath() const { return _socketPath; }

    struct Impl;  // the Qt server (platform only)

  private:
    std::string _socketPath;
    std::unique_ptr<Impl> _impl;
};

}  // namespace gm::platform
