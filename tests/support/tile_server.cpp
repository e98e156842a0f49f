// SPDX-License-Identifier: MIT
#include "support/tile_server.h"

#include <QBuffer>
#include <QImage>
#include <QTcpSocket>

namespace gm::testing {

TileServer::TileServer(int side) : _side(side) {
    // Port 0 has the system pick a free port, which `urlTemplate` reads back from the server.
    _server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&_server, &QTcpServer::newConnection, [this] { accept(); });
}

// Members are destroyed in reverse order, so both maps are gone before `_server` deletes its child
// sockets; a `disconnected` handler running then would erase from dead maps.
TileServer::~TileServer() {
    // The sockets go with the listening server; they must not call back into this on the way.
    for (auto& [socket, request] : _requests)
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
}

std::string TileServer::urlTemplate() const {
    return "http://127.0.0.1:" + std::to_string(_server.serverPort()) + "/{z}/{x}/{y}.png";
}

QColor TileServer::colourOf(int zoom, long long x) {
    // Zoom 3 gives 24 and zoom 19 gives 152; from 20 on the values repeat, so zoom 23 looks like
    // zoom 3.
    const int green = 8 * (zoom % 20);
    return x % 2 ? QColor(200, green, 40) : QColor(40, green, 200);
}

std::string TileServer::path(int zoom, long long x, long long y) {
    return "/" + std::to_string(zoom) + "/" + std::to_string(x) + "/" + std::to_string(y) + ".png";
}

void TileServer::release() {
    _holding = false;
    // Moved out first, since answering closes sockets, and their `disconnected` handler erases
    // from `_held`, which would upset a loop over it.
    auto held = std::move(_held);
    for (auto& [socket, path] : held) answer(socket, path);
}

std::set<std::string> TileServer::waitingPaths() const {
    std::set<std::string> waiting;
    for (const auto& [socket, path] : _held) {
        if (socket->state() == QAbstractSocket::ConnectedState) waiting.insert(path.toStdString());
    }
    return waiting;
}

void TileServer::accept() {
    while (QTcpSocket* socket = _server.nextPendingConnection()) {
        // Creates the empty entry at once, so that the destructor also finds a socket that has
        // sent nothing.
        _requests[socket];
        QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { read(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, [this, socket] {
            _requests.erase(socket);
            _held.erase(socket);
            socket->deleteLater();
        });
    }
}

void TileServer::read(QTcpSocket* socket) {
    QByteArray& request = _requests[socket];
    request += socket->readAll();
    // A request may arrive in pieces; they gather here until the blank line that ends its headers.
    if (!request.contains("\r\n\r\n")) return;
    const QList<QByteArray> lines = request.split('\n');
    request.clear();
    // "GET /3/5/2.png HTTP/1.1" yields "/3/5/2.png"; a line without a second word yields an empty
    // path.
    const QByteArray path = lines.front().split(' ').value(1);
    paths.push_back(path.toStdString());
    for (const auto& line : lines) {
        if (line.toLower().startsWith("user-agent:"))
            userAgents.insert(line.mid(11).trimmed().toStdString());
    }
    if (_holding) {
        _held[socket] = path;
    } else {
        answer(socket, path);
    }
}

void TileServer::answer(QTcpSocket* socket, const QByteArray& path) {
    // "/3/5/2.png" splits into "", "3", "5" and "2.png", so zoom is part 1 and column part 2; the
    // row plays no role.
    const QList<QByteArray> parts = path.split('/');
    QImage tile(_side, _side, QImage::Format_RGB32);
    tile.fill(colourOf(parts.value(1).toInt(), parts.value(2).toLongLong()));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n");
    socket->write("Content-Length: " + QByteArray::number(png.size()) + "\r\n\r\n" + png);
    // Closes only after the bytes still queued are written.
    socket->disconnectFromHost();
}

}  // namespace gm::testing
