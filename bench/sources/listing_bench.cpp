// SPDX-License-Identifier: MIT
// Listing a folder of 100,000 files (20,000 of them pictures) and sorting its pictures, against
// `find DIR -maxdepth 1 -printf '%T@ %s %p\n' | sort` over the same folder, and the memory held
// per listed picture. The folder is made in a temporary folder when the program starts and
// removed at its end. Prints each ratio after the measurements.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>
#include "support/ratio_reporter.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "sources/scanner_local.h"

namespace {

using gm::sources::ScannerLocal;
using gm::sources::ScannerSortKey;

constexpr int kFiles = 100000;
constexpr int kPictureEvery = 5;  // 20,000 pictures

std::string& folder() {
    static std::string path;
    return path;
}

void makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gm-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    folder() = pattern;
    char name[64];
    for (int i = 0; i < kFiles; ++i) {
        const bool picture = i % kPictureEvery == 0;
        std::snprintf(name, sizeof name, "/%s_%06d.%s", picture ? "img" : "doc",
                      (i * 7919) % kFiles, picture ? "jpg" : "txt");
        const int fd = ::open((folder() + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
    }
}

void listAndSort(benchmark::State& state, ScannerSortKey key) {
    for (auto _ : state) {
        auto scanner = ScannerLocal::init(folder(), nullptr, key);
        scanner->load();
        benchmark::DoNotOptimize(scanner->images()->size());
    }
}

void BM_FindSortReference(benchmark::State& state) {
    const std::string command =
        "find '" + folder() + "' -maxdepth 1 -printf '%T@ %s %p\\n' | sort > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("find | sort failed");
    }
}

void BM_ListSortByName(benchmark::State& state) {
    listAndSort(state, ScannerSortKey::name);
}

void BM_ListSortByDate(benchmark::State& state) {
    listAndSort(state, ScannerSortKey::addDate);
}

BENCHMARK(BM_FindSortReference)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ListSortByName)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ListSortByDate)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps the real time per iteration of every run, for the ratios.

// Bytes the allocator hands out for each picture of one listed scanner.
double bytesPerPicture() {
    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    auto scanner = ScannerLocal::init(folder(), nullptr, ScannerSortKey::name);
    scanner->load();
    const std::size_t after = mallinfo2().uordblks;
    return static_cast<double>(after - before) / static_cast<double>(scanner->images()->size());
}

}  // namespace

int main(int argc, char** argv) {
    makeFolder();
    benchmark::Initialize(&argc, argv);
    gm::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double reference = reporter.times["BM_FindSortReference"];
    const double perPicture = bytesPerPicture();
    std::printf("\nfolder of %d files, %d pictures\n", kFiles, kFiles / kPictureEvery);
    if (reference > 0) {
        std::printf("list + sort by name / find | sort: %.2f (goal: at most 1.5)\n",
                    reporter.times["BM_ListSortByName"] / reference);
        std::printf("list + sort by date / find | sort: %.2f\n",
                    reporter.times["BM_ListSortByDate"] / reference);
    }
    std::printf("memory per listed picture: %.0f bytes (goal: under 1024)\n", perPicture);
    std::filesystem::remove_all(folder());
    benchmark::Shutdown();
    return 0;
}
