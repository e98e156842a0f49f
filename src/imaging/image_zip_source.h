// SPDX-License-Identifier: MIT
#pragma once

// The image reference of a picture stored in a zip archive: an image source that opens its
// decoder from the entry's bytes, extracted whole into memory, instead of from a file. Reading
// its size reads a bounded head of the entry and never inflates it whole, and an entry whose
// head no decoder takes is never inflated at all; entries naming one local record share its
// head read and its decoder. The decoder lets go of the entry's bytes once a decode is done and
// reads them again when it needs them (EntryPicture); the bytes it holds count in the picture's
// memory cost. Its path names no file and nothing here ever opens it on disk; it is never
// rotated. Any thread, as ImageSource.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "imaging/image_source.h"

namespace gm::zip {
class ArchiveEntry;
}

namespace gm::imaging {

class ImageZipSource final : public ImageSource {
  public:
    ImageZipSource(std::shared_ptr<zip::ArchiveEntry> archiveEntry, std::string path,
                   ImageRefType ext, std::uint64_t fileSize, std::optional<Date> creationDate,
                   std::optional<Date> addDate);

    const std::shared_ptr<zip::ArchiveEntry>& archiveEntry() const { return _archiveEntry; }

    // The entry's bytes while the open decoder holds them, counted by one of the pictures that
    // share a local record.
    std::uint64_t heldBytes() const override;
    // Kept when the decoder let go of the entry; never read on this thread.
    std::optional<platform::PropertyMap> shownProperties(std::int64_t index) override;
    // Shared by the pictures of one local record: a decode done keeps the entry while a
    // decode of any of them waits to start or runs, so that their cards read it once.
    std::shared_ptr<DecodeCounts> decodeCounts() const override;

  protected:
    std::shared_ptr<platform::PictureSource> makePictureSource() override;
    bool isArchiveMember() const override { return true; }
    // Lets go of the entry's bytes unless a load of the picture for the screen waits to start
    // (the picture shown alone over the card that was decoding it, a sharper decode) or another
    // decode of its record runs: a grid of camera pictures would otherwise hold megabytes of
    // entry for every card it has shown.
    void decodeDone() override;
    // Reads the size from the head of the entry alone while the decoder is not open, so that
    // sizing a grid of archive pictures does not inflate every entry whole. When the head does
    // not tell, a small entry is opened; a large one's bytes stream past a size probe, kept by
    // no one, and it gives (0, 0) when that finds nothing until it is opened to be shown.
    Size measurePixelSize() override;

  private:
    struct SharedRecord;
    // What the entry's first bytes tell, read once.
    struct HeadFacts {
        // False when no decoder takes the first bytes: the whole entry would be read in vain.
        // True also when the head could not be read (a damaged or encrypted entry), whose
        // opening then reports why.
        bool recognized = true;
        // The oriented size; absent when the head does not tell it.
        std::optional<Size> size;
        // Whether the size probe had its say: the entry's bytes streamed past it, or its first
        // head showed there was nothing for it to find.
        bool probed = false;
    };
    // How far a look at the entry goes for its size: its heads, or on through its bytes past
    // the size probe.
    enum class SizeLook { heads, probed };

    HeadFacts headFacts(SizeLook look = SizeLook::heads);
    HeadFacts readHeadFacts();
    // Whether the facts read so far fall short of `look`.
    static bool lacks(const std::optional<HeadFacts>& facts, SizeLook look);
    // Takes the facts as far as `look` asks, reading what they lack.
    void completeFacts(std::optional<HeadFacts>& facts, SizeLook look);
    // The state this entry shares with the other entries of its local record, if any.
    std::shared_ptr<SharedRecord> sharedRecord() const;
    // Where the opening of the entry's bytes is kept: the shared record's state, or this
    // entry's own. A failed opening is remembered there, so that closing the picture (a view
    // moving on, the pool trimming) never inflates a bad entry again: its bytes do not change.
    std::shared_ptr<SharedRecord> openRecord();
    // The decoder made from the whole entry, which reads it again when it needs it after a
    // decode; `failure` receives the error when there is one.
    std::shared_ptr<platform::PictureSource> openEntry(std::string& failure);

    const std::shared_ptr<zip::ArchiveEntry> _archiveEntry;
    std::mutex _headMutex;
    std::optional<HeadFacts> _head;
    std::shared_ptr<SharedRecord> _ownRecord;  // guarded by _headMutex
};

// The picture path of an archive entry: the archive's path, "/", and the normalised entry name,
// always below the archive's path; absent only for names that normalise to nothing.
std::optional<std::string> archivePicturePath(const std::string& archivePath,
                                              std::string_view entryName);

// Whether the picture is still there for the list that holds it, though it may not open: a file
// whose name its folder still lists (ImageRef::exists), or an archive's entry, which stays
// listed as long as its archive is (the archive's list drops it with the archive).
bool isStillListed(const ImageRef& picture);

}  // namespace gm::imaging
