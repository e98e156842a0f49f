// SPDX-License-Identifier: MIT
#include "imaging/image_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace gm::imaging::testing {
namespace {

// Removes its folders when the test run ends.
struct Folders {
    std::vector<std::string> made;
    // The error_code overload keeps a failed removal from throwing: an exception leaving a
    // destructor would end the process. One folder that cannot be removed does not stop the loop
    // from reaching the rest.
    ~Folders() {
        std::error_code ignored;
        for (const auto& folder : made) std::filesystem::remove_all(folder, ignored);
    }
};

// Built on first use and destroyed at normal exit, so a folder handed to one test outlives that
// test and goes with all the others.
Folders& folders() {
    static Folders instance;
    return instance;
}

std::string makeTemporaryFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "gm-imaging-XXXXXX").string();
    // mkdtemp creates the folder and writes its final name over the six X characters in place, so
    // it needs the string's own writable buffer. On failure nothing is recorded for removal and
    // the caller gets an empty path.
    if (!::mkdtemp(name.data())) return {};
    folders().made.push_back(name);
    return name;
}

}  // namespace

const std::string& imageFixtures() {
    // The script runs once, on the first call, and its outcome is kept for the whole run. After a
    // failure the empty string stays, so the check below fails again in each test that asks.
    static const std::string folder = [] {
        // The environment variable takes precedence over the source folder compiled into the test.
        const char* source = std::getenv("GM_SOURCE_DIR");
        const std::string root = source ? source : GM_TEST_SOURCE_DIR;
        std::string out = makeTemporaryFolder();
        const std::string command =
            "'" + root + "/scripts/make-image-fixtures.sh' '" + out + "' >/dev/null 2>&1";
        // The empty path is tested first, so the script never runs without a target folder.
        if (out.empty() || std::system(command.c_str()) != 0) return std::string();
        return out;
    }();
    EXPECT_FALSE(folder.empty()) << "scripts/make-image-fixtures.sh failed";
    return folder;
}

std::string fixture(const std::string& name) {
    return imageFixtures() + "/" + name;
}

std::string scratchFolder() {
    return makeTemporaryFolder();
}

std::string pictureWithExif(const std::string& name, const std::vector<std::string>& sets) {
    const std::string path = scratchFolder() + "/" + name;
    // The copy throws when the target exists, which a fresh scratch folder rules out.
    std::filesystem::copy_file(fixture("plain.jpg"), path);
    std::string command = "exiv2 -q";
    // The quotes keep a command with spaces in one argument: "Exif.Photo.FocalLength Rational
    // 4294967295/1" is passed as -M'set Exif.Photo.FocalLength Rational 4294967295/1'.
    for (const auto& set : sets) command += " -M'set " + set + "'";
    command += " '" + path + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // Stream-buffer iterators copy raw bytes and skip no whitespace. A file that did not open is
    // at its end at once, which gives the empty result.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void zipFiles(const std::string& folder, const std::string& archive,
              const std::vector<std::string>& names) {
    // Changing into the folder first stores the entries under their bare names, by which
    // entryNamed() finds them.
    std::string command = "cd '" + folder + "' && zip -q -X '" + archive + "'";
    for (const std::string& name : names) command += " '" + name + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

std::shared_ptr<zip::ArchiveEntry> entryNamed(const std::shared_ptr<zip::ArchiveReader>& archive,
                                              const std::string& name) {
    // A null archive ends the loop before its first step, so a failed open can be passed straight
    // in and comes out as a null entry.
    for (std::int64_t i = 0; archive && i < archive->count(); ++i) {
        auto entry = archive->entry(i);
        if (entry && entry->fileName() == name) return entry;
    }
    return nullptr;
}

std::shared_ptr<ImageSource> archivePicture(const std::string& archivePath,
                                            const std::string& name) {
    auto entry = entryNamed(zip::ArchiveReader::open(archivePath), name);
    if (!entry) return nullptr;
    return std::dynamic_pointer_cast<ImageSource>(ImageRefPool::getArchiveEntry(entry));
}

}  // namespace gm::imaging::testing
