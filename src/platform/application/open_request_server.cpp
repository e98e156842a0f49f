// SPDX-License-Identifier: MIT
// The receiving side of open requests: a QLocalServer that reads the bounded path messages of
// one list from each connection of the same user, answers each and hands the whole list on.

#include <sys/socket.h>
#include <unistd.h>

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

}  // namespace

struct OpenRequestServer::Impl {
    QLocalServer server;
    Handler handler;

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
    _impl->server.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&_impl->server, &QLocalServer::newConnection, &_impl->server, [this] {
        while (auto* socket = _impl->server.nextPendingConnection()) _impl->accept(socket);
    });
}

OpenRequestServer::~OpenRequestServer() {
    _impl->server.close();
}

bool OpenRequestServer::listen() {
    const auto name = QString::fromStdString(_socketPath);
    // Qt puts a new socket in place of an old one, so ask first whether an instance answers
    // there; a socket nobody answers on was left by an instance that ended without removing it.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) return false;
    QLocalServer::removeServer(name);
    return _impl->server.listen(name);
}

}  // namespace gm::platform
