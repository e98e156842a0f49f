// SPDX-License-Identifier: MIT
#pragma once

// Temporary folders and environment overrides for the picture-source tests.

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/files/file_path.h"

namespace gm::sources {

// A temporary folder, removed with its content at the end of the scope; paths are canonical.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "gm-sources-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        _root = platform::canonicalPath(pattern);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& root() const { return _root; }
    std::string path(const std::string& name) const {
        return platform::appendPathComponent(_root, name);
    }
    std::string writeFile(const std::string& name, const std::string& content = "x") const {
        const std::string p = path(name);
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    std::string makeFolder(const std::string& name) const {
        const std::string p = path(name);
        std::filesystem::create_directories(p);
        return p;
    }

  private:
    std::string _root;
};

// Sets an environment variable for the scope and restores the old value afterwards.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (_old) {
            ::setenv(_name.c_str(), _old->c_str(), 1);
        } else {
            ::unsetenv(_name.c_str());
        }
    }

  private:
    std::string _name;
    std::optional<std::string> _old;
};

// A folder right under "/" that lies on the root's own file system, for climbs that must reach
// "/": which of them are mount points differs from machine to machine (a separate /home is
// common). Empty when none does.
inline std::string folderOnTheRootFileSystem() {
    struct stat root {};
    if (::stat("/", &root) != 0) return {};
    for (const char* folder : {"/usr", "/etc", "/var", "/opt", "/srv", "/home", "/bin"}) {
        struct stat st {};
        if (::stat(folder, &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == root.st_dev) {
            return folder;
        }
    }
    return {};
}

}  // namespace gm::sources
