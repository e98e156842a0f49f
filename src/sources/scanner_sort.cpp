// SPDX-License-Identifier: MIT
// The orders of children and pictures. Sorts are stable, so items that neither order puts
// first keep their previous order.

#include <algorithm>
#include <chrono>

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

template <typename Value, typename Less>
void sortByValue(ImageList& images, Value value, Less less) {
    std::vector<std::pair<decltype(value(*images.front())), ImageRefPtr>> keyed;
    keyed.reserve(images.size());
    for (auto& image : images) keyed.emplace_back(value(*image), std::move(image));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    for (std::size_t i = 0; i < keyed.size(); ++i) images[i] = std::move(keyed[i].second);
}

}  // namespace

void Scanner::sortDirs(ScannerList& dirs) {
    std::stable_sort(dirs.begin(), dirs.end(), [](const ScannerPtr& a, const ScannerPtr& b) {
        const auto ua = a->url();
        const auto ub = b->url();
        return ua && ub && localizedStandardLess(*ua, *ub);
    });
}

void Scanner::sortImages(ImageList& images, ScannerSortKey key) {
    if (images.size() < 2) return;
    switch (key) {
        case ScannerSortKey::name:
            std::stable_sort(images.begin(), images.end(), [](const auto& a, const auto& b) {
                return localizedStandardLess(a->path(), b->path());
            });
            return;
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
