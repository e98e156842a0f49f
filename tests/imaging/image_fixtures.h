// SPDX-License-Identifier: MIT
#pragma once

// The picture fixtures of the image-model tests, made once per test run by
// scripts/make-image-fixtures.sh into a temporary folder that is removed at exit.

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"
#include "imaging/roomy_pool.h"
#include "zip/archive_entry.h"
#include "zip/archive_reader.h"

namespace gm::imaging::testing {

// The folder holding the fixtures; fails the calling test when the script cannot run.
const std::string& imageFixtures();
std::string fixture(const std::string& name);
// A fresh temporary folder for one test, removed at exit.
std::string scratchFolder();
// The bytes of a file; empty when unreadable.
std::vector<std::uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
// A copy of the plain JPEG fixture, as `name` in a fresh folder, with exiv2's "set" commands
// applied ("Exif.Photo.FocalLength Rational 4294967295/1"); fails the calling test when the
// exiv2 tool cannot write them.
std::string pictureWithExif(const std::string& name, const std::vector<std::string>& sets);
// Zips the named files of `folder` into `folder`/`archive` with the zip tool (deflated entries,
// no extra fields); fails the calling test when it cannot.
void zipFiles(const std::string& folder, const std::string& archive,
              const std::vector<std::string>& names);
// The entry of that name in the archive; null when there is none.
std::shared_ptr<zip::ArchiveEntry> entryNamed(const std::shared_ptr<zip::ArchiveReader>& archive,
                                              const std::string& name);
// The image source of the entry of that name in the zip archive at `archivePath`; null when
// there is none.
std::shared_ptr<ImageSource> archivePicture(const std::string& archivePath,
                                            const std::string& name);

// A small uncompressed DNG of a 64 x 48 sensor with a red/green/blue mosaic, as a camera raw
// file of the given name.
void writeTinyDng(const std::string& path);

}  // namespace gm::imaging::testing
