// SPDX-License-Identifier: MIT
#include "platform/map/tile_fetcher.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>

#include "platform/graphics/image_qt.h"

namespace gm::platform {
namespace {

// The disk cache's size limit.
constexpr qint64 kDiskCacheBytes = 50ll << 20;

QString cacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           "/glintmosaic/map-tiles";
}

}  // namespace

MapView::Fetcher::Fetcher(Arrived onArrived, Failed onFailed)
    : arrived(std::move(onArrived)), failed(std::move(onFailed)) {
    // The manager is the cache's parent and takes it over in setCache, so nothing here deletes it.
    auto* cache = new QNetworkDiskCache(&manager);
    cache->setCacheDirectory(cacheFolder());
    cache->setMaximumCacheSize(kDiskCacheBytes);
    manager.setCache(cache);
}

void MapView::Fetcher::fetch(const std::string& url, const TileKey& key) {
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(userAgent()));
    // A cached tile is used even when it is stale; the network is asked only when the cache has
    // none.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    // Redirects may not leave HTTPS.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // Fifteen seconds without any data abort the transfer, which then ends in the finished handler
    // as a failure.
    request.setTransferTimeout(15000);
    QNetworkReply* reply = manager.get(request);
    replies[key] = reply;
    // Aborting makes the reply finish with an error, so an oversized tile is reported through
    // `failed` as soon as it passes the limit.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &context,
                     [reply](qint64 received, qint64) {
                         if (received > static_cast<qint64>(kMaxTileBytes)) reply->abort();
                     });
    // The reply is still emitting its signal here, so it may only be deleted later. The key is
    // erased before a callback runs, so a callback can fetch the same tile again without its new
    // entry being removed.
    QObject::connect(reply, &QNetworkReply::finished, &context, [this, reply, key] {
        reply->deleteLater();
        replies.erase(key);
        // One byte beyond the limit is enough for decodeTile to see that the tile is too long and
        // refuse it.
        const QByteArray bytes = reply->read(static_cast<qint64>(kMaxTileBytes) + 1);
        const Image image = reply->error() == QNetworkReply::NoError ? decodeTile(bytes) : Image();
        if (image.isNull()) {
            failed(key);
        } else {
            arrived(key, image);
        }
    });
}

void MapView::Fetcher::cancel(const TileKey& key) {
    auto found = replies.find(key);
    if (found == replies.end()) return;
    QNetworkReply* reply = found->second;
    replies.erase(found);
    // abort() emits finished at once; still connected, it would report the cancelled tile as
    // failed.
    QObject::disconnect(reply, nullptr, &context, nullptr);
    reply->abort();
    reply->deleteLater();
}

Image MapView::Fetcher::decodeTile(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > static_cast<qsizetype>(kMaxTileBytes)) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    if (format != "png" && format != "jpeg" && format != "jpg" && format != "webp") return {};
    const QSize side(static_cast<int>(kTileSide), static_cast<int>(kTileSide));
    // The size comes from the picture's header, so a picture of other dimensions is turned away
    // before its pixels are decoded.
    if (reader.size() != side) return {};
    QImage image = reader.read();
    if (image.isNull() || image.size() != side) return {};
    return ImageAccess::fromQImage(std::move(image));
}

}  // namespace gm::platform
