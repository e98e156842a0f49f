// SPDX-License-Identifier: MIT
// One change to a settings suite of fifty typed values (encoded and saved atomically), against
// writing the same encoded bytes with QSaveFile alone.

#include <benchmark/benchmark.h>

#include <QSaveFile>
#include <QStandardPaths>
#include <string>

#include "platform/settings/settings_codec.h"
#include "platform/settings/settings_store.h"

using namespace gm::platform;

namespace {

// Compares changing one value in a filled store with writing an encoded suite through QSaveFile.
// Both start from the same fifty values: 17 integers, 17 strings and 16 lists, chosen by the
// remainder of i. Their files lie in the same configuration folder, and filling the store and
// encoding the reference bytes happen before the clock starts.
SettingMap fiftyValues() {
    SettingMap values;
    for (int i = 0; i < 50; ++i) {
        const std::string key = "key" + std::to_string(i);
        if (i % 3 == 0) values[key] = std::int64_t{i};
        if (i % 3 == 1) values[key] = "a command name " + std::to_string(i);
        if (i % 3 == 2) values[key] = SettingList{1.5, true, "x"};
    }
    return values;
}

std::string folder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
}

void BM_SaveFileReference(benchmark::State& state) {
    const QByteArray bytes = settings_codec::encodeSuite(fiftyValues());
    const QString path = QString::fromStdString(folder() + "/reference.json");
    for (auto _ : state) {
        // A new object for each iteration, since commit() closes the file and moves it into place
        // under its final name.
        QSaveFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        benchmark::DoNotOptimize(file.commit());
    }
}

void BM_SettingsSet(benchmark::State& state) {
    SettingsStore store(folder() + "/bench.json");
    for (const auto& [key, value] : fiftyValues()) store.set(key, value);
    std::int64_t n = 0;
    // The counter makes each call a real change of value, while key0 stays an integer as in
    // fiftyValues.
    for (auto _ : state) benchmark::DoNotOptimize(store.set("key0", ++n));
}

}  // namespace

BENCHMARK(BM_SaveFileReference);
BENCHMARK(BM_SettingsSet);
