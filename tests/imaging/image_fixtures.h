// SPDX-License-Identifier: MIT
#pragma once

// The picture fixtures of the image-model tests, made once per test run by
// scripts/make-image-fixtures.sh into a temporary folder that is removed at exit.

#include <cstdint>
#include <string>
#include <vector>

namespace gm::imaging::testing {

// The folder holding the fixtures; fails the calling test when the script cannot run.
const std::string& imageFixtures();
std::string fixture(const std::string& name);
// A fresh temporary folder for one test, removed at exit.
std::string scratchFolder();
// The bytes of a file; empty when unreadable.
std::vector<std::uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
// A small uncompressed DNG of a 64 x 48 sensor with a red/green/blue mosaic, as a camera raw
// file of the given name.
void writeTinyDng(const std::string& path);

}  // namespace gm::imaging::testing
