// SPDX-License-Identifier: MIT
// Mapping key events to commands (the program's whole road from an event to its bound command)
// against a bare hash lookup of the events' shortcut texts, made beforehand.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <string>
#include <unordered_map>
#include <vector>

#include "commands/shortcuts.h"
#include "support/ratio_reporter.h"

namespace {

using gm::commands::CommandPtr;
using gm::commands::Shortcuts;
using gm::platform::Event;
using gm::platform::ModifierFlags;

// Times two benchmarks over one shared list of 100,000 key events, then prints their ratio. The
// first sends each event through the Shortcuts lookup; the second turns the events into texts
// before its clock starts and then only searches a hash map. Both count the events that found a
// command and hand the count to the benchmark library, so that the loop can't be optimized away.
// The event list and the second benchmark's map are made ahead of the timed loops.
constexpr int kEvents = 100000;

Event keyEvent(int keyCode, std::string characters, ModifierFlags modifiers) {
    Event event;
    event.type = gm::platform::EventType::keyDown;
    event.keyCode = keyCode;
    event.shortcutCharacters = std::move(characters);
    event.modifierFlags = modifiers;
    return event;
}

// A day of key presses: arrows, letters, digits with Ctrl, the space bar and unbound keys.
const std::vector<Event>& events() {
    // Built once, on the first call, and shared from then on; both benchmarks make that call
    // before their timed loops.
    static const std::vector<Event> all = [] {
        const Event kinds[] = {
            keyEvent(126, "", ModifierFlags::none),
            keyEvent(125, "", ModifierFlags::none),
            keyEvent(123, "", ModifierFlags::numericPad),
            keyEvent(0x18, "=", ModifierFlags::none),
            keyEvent(0x12, "1", ModifierFlags::command),
            keyEvent(0x22, "i", ModifierFlags::none),
            keyEvent(49, " ", ModifierFlags::none),
            keyEvent(0x0F, "r", ModifierFlags::none),
            keyEvent(0x00, "A", ModifierFlags::shift),
            keyEvent(0x2D, "n", ModifierFlags::option),
        };
        std::vector<Event> out;
        out.reserve(kEvents);
        // The ten kinds take turns, so event 23 is a copy of kinds[3] and each kind occurs 10,000
        // times.
        for (int i = 0; i < kEvents; ++i) out.push_back(kinds[i % std::size(kinds)]);
        return out;
    }();
    return all;
}

void BM_CommandForEvent(benchmark::State& state) {
    const auto& all = events();
    Shortcuts::commandForKey("");  // builds the key map
    for (auto _ : state) {
        int bound = 0;
        for (const Event& event : all) bound += Shortcuts::commandForEvent(event) ? 1 : 0;
        benchmark::DoNotOptimize(bound);
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_CommandForEvent)->Unit(benchmark::kMillisecond);

void BM_HashLookupOfTexts(benchmark::State& state) {
    std::unordered_map<std::string, CommandPtr> map;
    for (const auto& entry : Shortcuts::userShortcuts())
        map.emplace(entry.key, Shortcuts::commandForKey(entry.key));
    std::vector<std::string> texts;
    for (const Event& event : events()) texts.push_back(Shortcuts(event).text());
    for (auto _ : state) {
        int bound = 0;
        for (const std::string& text : texts) {
            const auto found = map.find(text);
            // A text counts only if it is in the map and its stored command is not null, since the
            // fill above stores whatever commandForKey returned.
            bound += found != map.end() && found->second ? 1 : 0;
        }
        benchmark::DoNotOptimize(bound);
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_HashLookupOfTexts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt reads this variable when the application object is built, so it must be set before that;
    // a platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application, so the folder outlives it and is removed last.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    gm::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_CommandForEvent", "BM_HashLookupOfTexts",
                        "100,000 key events to commands against a bare hash lookup of their texts");
    benchmark::Shutdown();
    return 0;
}
