// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: fetches map tiles over the network into a disk cache and decodes them.
// Main thread only.

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <functional>
#include <map>

#include "platform/map/map_view.h"

namespace gm::platform {

struct MapView::Fetcher {
    using Arrived = std::function<void(const TileKey&, const Image&)>;
    using Failed = std::function<void(const TileKey&)>;

    Fetcher(Arrived arrived, Failed failed);
    void fetch(const std::string& url, const TileKey& key);
    // Stops fetching a tile no longer wanted; its callbacks are not called.
    void cancel(const TileKey& key);

    // The bytes of a tile as an image, or a null image unless they hold a PNG, JPEG or WebP
    // picture of exactly 256 x 256 pixels within the byte limit.
    static Image decodeTile(const QByteArray& bytes);

    Arrived arrived;
    Failed failed;
    QNetworkAccessManager manager;
    // The replies still under way, owned by the manager.
    std::map<TileKey, QNetworkReply*> replies;
    // Destroyed before the manager, so that replies aborted by its end call nothing back.
    QObject context;
};

}  // namespace gm::platform
