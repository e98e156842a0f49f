// SPDX-License-Identifier: MIT
#include "bench_inputs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

// Raw files are written under a BenchFolder, packed by an external `zip`, and handed back as the
// archive's path. That path holds only while the folder object lives, since its destructor removes
// the whole tree. Child processes all start in captureOutput, which run reaches through a shell
// that first changes directory.
extern char** environ;

namespace gm::zip::bench {
namespace {

void run(const std::vector<std::string>& argv, const std::string& directory) {
    // The directory arrives as $0 and the command as "$@", so neither needs quoting. With exec the
    // command takes the shell's place, and its exit status is the one collected.
    std::vector<std::string> shell = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", directory};
    shell.insert(shell.end(), argv.begin(), argv.end());
    captureOutput(shell);
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Picture-like bytes: each 4 KiB block is half noise and half a repeated run.
std::vector<uint8_t> halfCompressible(uint64_t size) {
    std::vector<uint8_t> bytes(size);
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (uint64_t i = 0; i < size; ++i) {
        // A xorshift step: the state must never be zero, or it would stay zero. The fixed seed
        // gives the same bytes on every run.
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        // At i = 6200 the offset in the block is 2104, past the noise half, so the byte is the
        // block number, 1.
        bytes[i] = (i & 4095) < 2048 ? uint8_t(state) : uint8_t(i >> 12);
    }
    return bytes;
}

}  // namespace

BenchFolder::BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gm-zip-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    // mkdtemp has replaced the X's in place, so the pattern is now the real path.
    _path = pattern;
}

BenchFolder::~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

std::string makeListingArchive(const BenchFolder& folder, int count) {
    const std::string tree = folder.path() + "/tree";
    for (int i = 0; i < count; ++i) {
        // 500 files to a folder: 9,980 files fill album0 to album19.
        const std::string dir = tree + "/album" + std::to_string(i / 500);
        std::filesystem::create_directories(dir);
        writeFile(dir + "/picture_" + std::to_string(i) + ".jpg", {uint8_t(i), uint8_t(i >> 8)});
    }
    // Packing "." from inside the tree keeps the temporary path out of the entry names.
    run({"zip", "-q", "-r", "-0", "../listing.zip", "."}, tree);
    return folder.path() + "/listing.zip";
}

std::string makeSingleEntryArchive(const BenchFolder& folder, uint64_t size, bool deflated) {
    const std::string name = deflated ? "deflated" : "stored";
    writeFile(folder.path() + "/" + name + ".bin", halfCompressible(size));
    run({"zip", "-q", deflated ? "-6" : "-0", name + ".zip", name + ".bin"}, folder.path());
    std::filesystem::remove(folder.path() + "/" + name + ".bin");
    return folder.path() + "/" + name + ".zip";
}

double bestSeconds(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

std::string captureOutput(const std::vector<std::string>& argv) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must close before the loop, or read would never report the end.
    close(pipeFds[1]);
    std::string output;
    char buffer[65536];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, size_t(got));
    close(pipeFds[0]);
    int status = 0;
    // Waiting comes after draining: a child blocked on a full pipe would never exit.
    if (spawned == 0) waitpid(child, &status, 0);
    return spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : std::string();
}

}  // namespace gm::zip::bench
