// SPDX-License-Identifier: MIT
// The orders of children and pictures. Sorts are stable, so items that neither order puts
// first keep their previous order.

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "sources/scanner.h"
#include "sources/standard_order.h"

namespace gm::sources {
namespace {

using imaging::Date;
using imaging::ImageRef;

// Missing dates count as 1970-01-01 00:00:00 UTC.
Date orEpoch(const std::optional<Date>& date) {
    return date.value_or(Date{});
}

Date addOrCreationDate(const ImageRef& image) {
    return orEpoch(image.addDate() ? image.addDate() : image.creationDate());
}

template <typename Key>
void sortNewestFirst(ImageList& images, Key key) {
    // Dates are read once per picture, not once per comparison.
    std::vector<std::pair<Date, ImageRefPtr>> keyed;
    keyed.reserve(images.size());
    for (auto& image : images) keyed.emplace_back(key(*image), std::move(image));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) images[i] = std::move(keyed[i].second);
}

template <typename Item, typename Value, typename Less>
void sortByValue(std::vector<std::shared_ptr<Item>>& items, Value value, Less less) {
    if (items.size() < 2) return;
    std::vector<std::pair<decltype(value(*items.front())), std::shared_ptr<Item>>> keyed;
    keyed.reserve(items.size());
    for (auto& item : items) keyed.emplace_back(value(*item), std::move(item));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    for (std::size_t i = 0; i < keyed.size(); ++i) items[i] = std::move(keyed[i].second);
}

// Collation keys, made once per picture (of the names alone for the pictures of one folder),
// are compared as bytes.
void sortByName(ImageList& images) {
    std::vector<std::string_view> paths;
    paths.reserve(images.size());
    for (const auto& image : images) paths.emplace_back(image->path());
    std::vector<std::string> keys = localizedStandardKeysInFolder(paths);
    std::vector<std::pair<std::string, ImageRefPtr>> keyed;
    keyed.reserve(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        keyed.emplace_back(std::move(keys[i]), std::move(images[i]));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) images[i] = std::move(keyed[i].second);
}

}  // namespace

void Scanner::sortDirs(ScannerList& dirs) {
    // Children without a url (listings make none) come first.
    sortByValue(
        dirs,
        [](const Scanner& dir) {
            const auto url = dir.url();
            return url ? std::optional<std::string>(localizedStandardKey(*url)) : std::nullopt;
        },
        [](const auto& a, const auto& b) { return a < b; });
}

void Scanner::sortImages(ImageList& images, ScannerSortKey key) {
    if (images.size() < 2) return;
    switch (key) {
        case ScannerSortKey::name:
            return sortByName(images);
        case ScannerSortKey::addDate:
            return sortNewestFirst(images, addOrCreationDate);
        case ScannerSortKey::creationDate:
            return sortNewestFirst(images, [](ImageRef& i) { return orEpoch(i.creationDate()); });
        case ScannerSortKey::photoDate:
            return sortNewestFirst(images, [](ImageRef& i) {
                const auto shot = i.shootDate();
                return orEpoch(shot ? shot : i.creationDate());
            });
        case ScannerSortKey::size:
            // Widest aspect first; a ratio not read yet is 0 and so comes last.
            return sortByValue(
                images, [](ImageRef& i) { return i.pixelSize().ratio(); },
                [](double a, double b) { return a > b; });
        case ScannerSortKey::byte:
            return sortByValue(
                images, [](ImageRef& i) { return i.fileSize(); },
                [](std::uint64_t a, std::uint64_t b) { return a < b; });
    }
}

}  // namespace gm::sources
