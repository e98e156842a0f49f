// SPDX-License-Identifier: MIT
// Rendering cost of the icon set against references measured in the same run:
// - a whole icon rendered into a new image, against a new image holding one filled rect;
// - building an icon's paths from its parsed commands (what every paint does), against parsing
//   the same programs from their text.

#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"

#include <cstdio>
#include <map>
#include <string>

#include "icons/cg_path_maker.h"
#include "icons/icon_spec.h"
#include "icons/icons.h"

using namespace gm::icons;
using gm::platform::Color;

namespace {

const std::vector<Color> kBlack = {Color{0, 0, 0, 1}};

std::vector<std::vector<PathAsset>> parsedPrograms() {
    std::vector<std::vector<PathAsset>> programs;
    for (std::size_t i = 0; i < kIconCount; ++i) {
        const IconSpec& spec = iconSpec(static_cast<IconId>(i));
        for (std::size_t p = 0; p < spec.pathCount(); ++p) {
            programs.push_back(parsePathProgram(spec.paths[p]).assets);
        }
    }
    return programs;
}

void BM_RectImage(benchmark::State& state) {
    const IconRef rect = std::make_shared<Icons>(
        [](const Icons&, DrawingContext& c, const CGContextOptions& o) {
            c.setFillColor(o.color());
            c.fill(gm::platform::Rect{2, 2, 28, 28});
        },
        Size{32, 32});
    for (auto _ : state) benchmark::DoNotOptimize(rect->image(std::nullopt, 0, kBlack));
}

void BM_IconImage(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const Icons& icon = *Icons::named(static_cast<IconId>(i++ % kIconCount));
        benchmark::DoNotOptimize(icon.image(Size{32, 32}, 0, kBlack));
    }
}

void BM_ParsePrograms(benchmark::State& state) {
    for (auto _ : state) {
        for (std::size_t i = 0; i < kIconCount; ++i) {
            const IconSpec& spec = iconSpec(static_cast<IconId>(i));
            for (std::size_t p = 0; p < spec.pathCount(); ++p) {
                benchmark::DoNotOptimize(parsePathProgram(spec.paths[p]));
            }
        }
    }
}

void BM_MakePaths(benchmark::State& state) {
    const auto programs = parsedPrograms();
    for (auto _ : state) {
        for (const auto& assets : programs) benchmark::DoNotOptimize(CGPathMaker::make(assets));
    }
}

BENCHMARK(BM_RectImage);
BENCHMARK(BM_IconImage);
BENCHMARK(BM_ParsePrograms);
BENCHMARK(BM_MakePaths);

}  // namespace

int main(int argc, char** argv) {
    Icons::overrideScreenScale(2);
    benchmark::Initialize(&argc, argv);
    gm::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_IconImage", "BM_RectImage", "an average icon against one rect");
    reporter.printRatio("BM_MakePaths", "BM_ParsePrograms", "building paths against parsing text");
    benchmark::Shutdown();
    return 0;
}
