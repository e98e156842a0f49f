// SPDX-License-Identifier: MIT
// The receiving side of open requests: a QLocalServer that reads the bounded path messages of
// one list from each connection of the same user, answers each and hands the whole list on.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <iterator>
#include <utility>

#include "platform/application/open_request_codec.h"
#include "platform/application/open_requests.h"

namespace gm::platform {
namespace {

// A connection that has not sent a whole message by then is dropped.
constexpr int kConnectionTimeoutMs = 5000;

bool peerIsSameUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    const auto fd = int(socket.socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return false;
    }
    return credentials.uid == ::geteuid();
}

// A listening socket at the path, owner-only from the moment it exists: its mode is set before
// it is bound. -1 when it cannot be made.
int listeningSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

struct OpenRequestServer::Impl {
    QLocalServer server;
    Handler handler;
    bool listening = false;

    // What one connection has sent so far.
    struct Incoming {
        QByteArray received;               // of the current part
        std::vector<std::string> earlier;  // paths of the parts already answered
    };

    void accept(QLocalSocket* socket);
    void read(QLocalSocket* socket, Incoming& incoming);
};

void OpenRequestServer::Impl::accept(QLocalSocket* socket) {
    if (!peerIsSameUser(*socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    auto incoming = std::make_shared<Incoming>();
    QObject::connect(socket, &QLocalSocket::readyRead, socket,
                     [this, socket, incoming] { read(socket, *incoming); });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kConnectionTimeoutMs, socket, [socket] { socket->abort(); });
}

void OpenRequestServer::Impl::read(QLocalSocket* socket, Incoming& incoming) {
    QByteArray& received = incoming.received;
    // Never hold more than the longest valid message.
    received += socket->read(qint64(kMaxOpenRequestBytes) + 1 - received.size());
    auto decoded = decodeOpenRequest({received.constData(), std::size_t(received.size())});
    if (decoded.status == OpenRequestStatus::incomplete) return;
    if (decoded.status == OpenRequestStatus::invalid ||
        incoming.earlier.size() + decoded.paths.size() > kMaxOpenRequestListPaths) {
        socket->abort();
        return;
    }
    received.clear();
    auto& paths = incoming.earlier;
    paths.insert(paths.end(), std::make_move_iterator(decoded.paths.begin()),
                 std::make_move_iterator(decoded.paths.end()));
    socket->write(&kOpenRequestAck, 1);
    socket->flush();
    if (decoded.more) return;
    socket->disconnectFromServer();
    if (handler) handler(std::exchange(paths, {}));
}

OpenRequestServer::OpenRequestServer(std::string socketPath, Handler handler)
    : _socketPath(std::move(socketPath)), _impl(std::make_unique<Impl>()) {
    _impl->handler = std::move(handler);
    QObject::connect(&_impl->server, &QLocalServer::newConnection, &_impl->server, [this] {
        while (auto* socket = _impl->server.nextPendingConnection()) _impl->accept(socket);
    });
}

OpenRequestServer::~OpenRequestServer() {
    _impl->server.close();
    if (_impl->listening) ::unlink(_socketPath.c_str());
}

bool OpenRequestServer::listen() {
    const auto name = QString::fromStdString(_socketPath);
    // Qt puts a new socket in place of an old one, so ask first whether an instance answers
    // there; a socket nobody answers on was left by an instance that ended without removing it.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) return false;
    QLocalServer::removeServer(name);
    // The socket is made here rather than by Qt, whose owner-only socket is bound in a temporary
    // folder that is then removed: a removal that can hold a launch up while the disk is busy.
    const int fd = listeningSocket(_socketPath);
    if (fd < 0) return false;
    if (!_impl->server.listen(fd)) {
        ::close(fd);
        return false;
    }
    _impl->listening = true;
    return true;
}

}  // namespace gm::platform
