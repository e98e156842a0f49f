// SPDX-License-Identifier: MIT
#include "imaging/image_zip_source.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "imaging/entry_header_size.h"
#include "imaging/entry_picture.h"
#include "imaging/image_ref_pool.h"
#include "zip/archive_entry.h"
#include "zip/entry_path.h"

namespace gm::imaging {

ImageZipSource::ImageZipSource(std::shared_ptr<zip::ArchiveEntry> archiveEntry, std::string path,
                               ImageRefType ext, std::uint64_t fileSize,
                               std::optional<Date> creationDate, std::optional<Date> addDate)
    : ImageSource(std::move(path), ext, fileSize, creationDate, addDate),
      _archiveEntry(std::move(archiveEntry)) {}

// What the entries of one local record share: what its head tells, read once, and its decoder
// while someone holds it, or the failure of its opening, which the same bytes would repeat.
struct ImageZipSource::SharedRecord {
    std::mutex headMutex;
    std::optional<HeadFacts> head;
    std::mutex openMutex;  // one extraction of the record at a time
    std::weak_ptr<platform::PictureSource> source;
    bool failed = false;
    std::string failure;
    // The decodes of any of the record's pictures waiting to start or running.
    const std::shared_ptr<DecodeCounts> decodes = std::make_shared<DecodeCounts>();
    // The picture whose memory cost counts the held entry, so that the pool counts it once
    // however many of the record's pictures have it open.
    std::mutex countMutex;
    std::weak_ptr<const ImageRef> counted;
};

std::shared_ptr<ImageZipSource::SharedRecord> ImageZipSource::sharedRecord() const {
    auto state = _archiveEntry->archive()->sharedRecordState(
        _archiveEntry->directoryInfo(), [] { return std::make_shared<SharedRecord>(); });
    return std::static_pointer_cast<SharedRecord>(state);
}

std::shared_ptr<ImageZipSource::SharedRecord> ImageZipSource::openRecord() {
    if (auto shared = sharedRecord()) return shared;
    std::lock_guard lock(_headMutex);
    if (!_ownRecord) _ownRecord = std::make_shared<SharedRecord>();
    return _ownRecord;
}

namespace {

// The most one picture's entry may take once extracted: the entry cap, and never more than
// the memory the pictures may use.
std::uint64_t wholeEntryCap() {
    const std::uint64_t limit = ImageRefPool::maxMemory();
    return limit > 0 ? std::min(zip::ArchiveEntry::defaultSizeCap, limit)
                     : zip::ArchiveEntry::defaultSizeCap;
}

void printOpenFailure(const std::string& failure) {
    if (failure.empty()) return;
    std::printf("[ImageZipSource Error]: %s\n", failure.c_str());
    std::fflush(stdout);
}

// The decoder made from the whole entry; `failure` receives the error when there is one. Never
// looks at the picture's path on disk: the bytes come from the entry alone. The CRC-32 is not
// compared on this road.
EntryPicture::Reading readWholeEntry(zip::ArchiveEntry& entry, std::string& failure) {
    try {
        auto bytes = std::make_shared<const platform::Bytes>(entry.data(false, wholeEntryCap()));
        const std::uint64_t size = bytes->size();
        auto decoder = platform::PictureSource::openData(std::move(bytes));
        // The pool counts the bytes a picture holds: it recounts once they are read.
        if (decoder) ImageRefPool::scheduleUpdate();
        return {std::move(decoder), size};
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "unknown";
    }
    return {};
}

}  // namespace

std::shared_ptr<platform::PictureSource> ImageZipSource::openEntry(std::string& failure) {
    EntryPicture::Reading first = readWholeEntry(*_archiveEntry, failure);
    if (!first.decoder) return nullptr;
    auto readAgain = [entry = _archiveEntry] {
        std::string why;
        EntryPicture::Reading again = readWholeEntry(*entry, why);
        printOpenFailure(why);
        return again;
    };
    return std::make_shared<EntryPicture>(std::move(first), std::move(readAgain));
}

std::shared_ptr<ImageSource::DecodeCounts> ImageZipSource::decodeCounts() const {
    const auto shared = sharedRecord();
    return shared ? shared->decodes : ImageSource::decodeCounts();
}

void ImageZipSource::decodeDone() {
    // A work's own decode counts as running until it returns: another running is one more.
    // Works on one picture never run together, so only a shared record's see more than one.
    const auto counts = decodeCounts();
    if (counts->waiting.load() > 0 || counts->running.load() > 1) return;
    if (const auto opened = std::dynamic_pointer_cast<EntryPicture>(openedSource()))
        opened->letGo();
}

std::uint64_t ImageZipSource::heldBytes() const {
    const auto opened = std::dynamic_pointer_cast<EntryPicture>(openedSource());
    if (!opened) return 0;
    const auto shared = sharedRecord();
    if (!shared) return opened->heldBytes();
    std::lock_guard lock(shared->countMutex);
    const auto counting = std::static_pointer_cast<const ImageZipSource>(shared->counted.lock());
    if (counting && counting.get() != this && counting->openedSource() == opened) return 0;
    shared->counted = weak_from_this();
    return opened->heldBytes();
}

std::optional<platform::PropertyMap> ImageZipSource::shownProperties(std::int64_t index) {
    const auto opened = std::dynamic_pointer_cast<EntryPicture>(openedSource());
    return opened ? opened->knownProperties(index) : std::nullopt;
}

std::shared_ptr<platform::PictureSource> ImageZipSource::makePictureSource() {
    // Bytes that no decoder takes at their start are not taken whole either: a few kilobytes
    // of them can inflate to a gigabyte.
    if (!headFacts().recognized) return nullptr;
    std::string failure;
    const auto shared = openRecord();
    std::lock_guard lock(shared->openMutex);
    if (auto source = shared->source.lock()) return source;
    if (shared->failed) {
        printOpenFailure(shared->failure);
        return nullptr;
    }
    auto source = openEntry(failure);
    printOpenFailure(failure);
    shared->source = source;
    shared->failed = !source;
    shared->failure = failure;
    return source;
}

namespace {

// The heads read for a size, smallest first. Most pictures tell their size in their first few
// kilobytes; a JPEG's EXIF block (at most 64 KiB, often with an embedded preview) and the frame
// header after it fit in the larger one, which is read only when the small one does not tell.
constexpr std::size_t kHeadSizes[] = {16 * 1024, 256 * 1024};

// The largest entry a size read opens whole when its heads do not tell the size.
constexpr std::uint64_t kOpenForSize = 16u << 20;

// Thrown by the consumer to stop reading once the head is read.
struct HeadRead {};

bool isLarge(const zip::ArchiveEntry& entry) {
    return entry.directoryInfo().uncompressedSize > kOpenForSize;
}

}  // namespace

Size ImageZipSource::measurePixelSize() {
    if (isLoaded()) return ImageSource::measurePixelSize();
    // A small entry whose heads do not tell is opened for its size, as cheap as a head. A
    // larger one is not: a few kilobytes of its head can inflate to a gigabyte. Its bytes
    // stream past a size probe instead, and when that finds nothing it is measured when it is
    // opened to be shown.
    const bool large = isLarge(*_archiveEntry);
    const HeadFacts head = headFacts(large ? SizeLook::probed : SizeLook::heads);
    if (head.size) return *head.size;
    if (!head.recognized || large) return {0, 0};
    return ImageSource::measurePixelSize();
}

bool ImageZipSource::lacks(const std::optional<HeadFacts>& facts, SizeLook look) {
    if (!facts) return true;
    return look == SizeLook::probed && !facts->size && facts->recognized && !facts->probed;
}

ImageZipSource::HeadFacts ImageZipSource::headFacts(SizeLook look) {
    std::lock_guard lock(_headMutex);
    if (!lacks(_head, look)) return *_head;
    if (const auto shared = sharedRecord()) {
        std::lock_guard sharedLock(shared->headMutex);
        completeFacts(shared->head, look);
        _head = shared->head;
    } else {
        completeFacts(_head, look);
    }
    return *_head;
}

void ImageZipSource::completeFacts(std::optional<HeadFacts>& facts, SizeLook look) {
    if (!facts) facts = readHeadFacts();
    if (!lacks(facts, look)) return;
    facts->probed = true;
    if (const auto found = readEntryHeaderSize(*_archiveEntry, wholeEntryCap()))
        facts->size = orientedSize(static_cast<double>(found->width),
                                   static_cast<double>(found->height), found->orientation);
}

ImageZipSource::HeadFacts ImageZipSource::readHeadFacts() {
    HeadFacts facts;
    for (const std::size_t limit : kHeadSizes) {
        platform::Bytes head;
        head.reserve(limit);
        bool whole = true;
        auto keep = [&](std::span<const std::uint8_t> chunk) {
            const auto take =
                static_cast<std::ptrdiff_t>(std::min(chunk.size(), limit - head.size()));
            head.insert(head.end(), chunk.begin(), chunk.begin() + take);
            if (head.size() < limit) return;
            whole = false;
            throw HeadRead{};
        };
        try {
            _archiveEntry->extract(static_cast<std::int64_t>(limit), true, keep);
        } catch (const HeadRead&) {
        } catch (...) {
            // A damaged entry is reported when it is opened.
            return facts;
        }
        const auto bytes = std::make_shared<const platform::Bytes>(std::move(head));
        // Only a large entry is probed for its size; the first head may show there is nothing
        // for the probe to find.
        if (limit == kHeadSizes[0] && isLarge(*_archiveEntry) && !mayFindSizePast(*bytes))
            facts.probed = true;
        auto source = platform::PictureSource::openData(bytes);
        // A head that does not open may still be a picture's whose header runs on. The first
        // head decides for every larger one: decoders know a format by its start.
        if (!source && limit == kHeadSizes[0] && !platform::PictureSource::recognizesHead(bytes)) {
            facts.recognized = false;
            return facts;
        }
        auto props = source && source->count() > 0 ? source->properties(0) : std::nullopt;
        if (props) {
            facts.size = orientedSizeOfProperties(*props);
            return facts;
        }
        // The whole entry was read and did not tell: a larger head would not either.
        if (whole) return facts;
    }
    return facts;
}

std::optional<std::string> archivePicturePath(const std::string& archivePath,
                                              std::string_view entryName) {
    auto normalized = zip::normalizedEntryPath(entryName);
    if (!normalized) return std::nullopt;
    return archivePath + "/" + *normalized;
}

bool isStillListed(const ImageRef& picture) {
    return dynamic_cast<const ImageZipSource*>(&picture) != nullptr || picture.exists();
}

}  // namespace gm::imaging
