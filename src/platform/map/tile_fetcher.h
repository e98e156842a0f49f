// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: fetches map tiles over the network into a disk cache and decodes them.
// Main thread only.

#include <QNetworkAccessManager>
#include <QObject>
#include <functional>

#include "platform/map/map_view.h"

namespace gm::platform {

struct MapView::Fetcher {
    using Arrived = std::function<void(const TileKey&, const Image&)>;
    using Failed = std::function<void(const TileKey&)>;

    Fetcher(Arrived arrived, Failed failed);
    void fetch(const std::string& url, const TileKey& key);

    // The bytes of a tile as an image, or a null image unless they hold a PNG, JPEG or WebP
    // picture of exactly 256 x 256 pixels within the byte limit.
    static Image decodeTile(const QByteArray& bytes);

    Arrived arrived;
    Failed failed;
    QNetworkAccessManager manager;
    // Destroyed before the manager, so that replies aborted by its end call nothing back.
    QObject context;
};

}  // namespace gm::platform
