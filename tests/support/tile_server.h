// SPDX-License-Identifier: MIT
#pragma once

// A map tile server on the loopback interface, for the tests of the map: it answers
// GET /<z>/<x>/<y>.png with a PNG tile of one colour (`colourOf`), notes every path and
// User-Agent it was sent, and can hold its answers back until told, so that a test sees which
// requests a map gives up. Main thread only: it answers from the Qt event loop.

#include <QColor>
#include <QTcpServer>
#include <map>
#include <set>
#include <string>
#include <vector>

class QTcpSocket;

namespace gm::testing {

class TileServer {
  public:
    // Tiles of `side` pixels square (the map takes only 256).
    explicit TileServer(int side = 256);
    ~TileServer();

    // The address template that maps are given: http://127.0.0.1:<port>/{z}/{x}/{y}.png
    std::string urlTemplate() const;

    // Red for odd columns and blue for even ones; the green part tells the zoom level apart.
    static QColor colourOf(int zoom, long long x);
    static std::string path(int zoom, long long x, long long y);

    // While holding, requests are read and noted but not answered; release answers them.
    void hold() { _holding = true; }
    void release();
    // The paths asked for and not yet answered whose asker is still connected.
    std::set<std::string> waitingPaths() const;

    std::vector<std::string> paths;
    std::set<std::string> userAgents;

  private:
    void accept();
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& path);

    QTcpServer _server;
    int _side;
    bool _holding = false;
    std::map<QTcpSocket*, QByteArray> _requests;
    std::map<QTcpSocket*, QByteArray> _held;
};

}  // namespace gm::testing
