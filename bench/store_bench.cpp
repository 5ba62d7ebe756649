// The preferences store as idle play uses it: "MainTimer" written every frame at 60 Hz. Measured: what the
// game's thread pays per frame (SetFloat + EndFrame) and how many bytes reach the save folder per second.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/PrefsStore.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using platform::PrefsStore;

constexpr auto kFramePeriod = std::chrono::microseconds(16667);  // 60 Hz [Units: µs]

/// A save folder of its own for one run, removed afterwards.
class SaveFolder {
public:
    SaveFolder() {
        char pattern[] = "/tmp/parkloop-store-bench-XXXXXX";
        _path = mkdtemp(pattern);
    }
    ~SaveFolder() { fs::remove_all(_path); }
    fs::path File() const { return _path / "prefs.db"; }

private:
    fs::path _path;
};

/// This process's I/O so far, from /proc/self/io: bytes passed to write calls (`wchar`) and bytes of page
/// cache dirtied for the disk (`write_bytes`, which also sees the -shm file SQLite writes through mmap).
struct ProcessIo {
    long long wchar = 0;
    long long writeBytes = 0;
    static ProcessIo Now() {
        ProcessIo io;
        std::ifstream in("/proc/self/io");
        std::string name;
        long long value = 0;
        while (in >> name >> value) {
            if (name == "wchar:") {
                io.wchar = value;
            } else if (name == "write_bytes:") {
                io.writeBytes = value;
            }
        }
        return io;
    }
};

double Percentile(std::vector<double> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    const std::size_t index =
        std::min(samples.size() - 1, static_cast<std::size_t>(fraction * samples.size()));
    return samples[index];
}

// One iteration is one frame of idle play, paced at 60 Hz; only the store calls are timed.
void BM_IdlePlayFrame(benchmark::State& state) {
    SaveFolder folder;
    auto store = PrefsStore::Open(folder.File());
    std::vector<double> costs;
    costs.reserve(static_cast<std::size_t>(state.max_iterations));
    float mainTimer = 0.0f;
    const ProcessIo ioBefore = ProcessIo::Now();
    const auto start = Clock::now();
    auto nextFrame = start;
    for (auto _ : state) {
        mainTimer += 1.0f / 60.0f;
        const auto begin = Clock::now();
        store->SetFloat("MainTimer", mainTimer);
        store->EndFrame();
        const auto end = Clock::now();
        const double seconds = std::chrono::duration<double>(end - begin).count();
        state.SetIterationTime(seconds);
        costs.push_back(seconds * 1e6);
        nextFrame += kFramePeriod;
        std::this_thread::sleep_until(nextFrame);
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const ProcessIo ioAfter = ProcessIo::Now();
    const platform::PrefsStats stats = store->Stats();

    state.counters["median_us"] = Percentile(costs, 0.5);
    state.counters["p99_us"] = Percentile(costs, 0.99);
    state.counters["max_us"] = Percentile(costs, 1.0);
    state.counters["wchar_Bps"] = (ioAfter.wchar - ioBefore.wchar) / elapsed;
    state.counters["disk_Bps"] = (ioAfter.writeBytes - ioBefore.writeBytes) / elapsed;
    state.counters["wal_Bps"] = stats.walBytesWritten / elapsed;
    state.counters["commits_ps"] = stats.commits / elapsed;
    state.counters["checkpoints"] = static_cast<double>(stats.checkpoints);
}
BENCHMARK(BM_IdlePlayFrame)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same two calls with no pacing: the floor of the game thread's cost while the writer coalesces.
void BM_FrameUnpaced(benchmark::State& state) {
    SaveFolder folder;
    auto store = PrefsStore::Open(folder.File());
    float mainTimer = 0.0f;
    for (auto _ : state) {
        mainTimer += 1.0f / 60.0f;
        store->SetFloat("MainTimer", mainTimer);
        store->EndFrame();
    }
}
BENCHMARK(BM_FrameUnpaced)->Unit(benchmark::kNanosecond);

// A frame that saves the whole guest list (a count plus level and hat per guest), as the spawner does.
void BM_GuestListSaveFrame(benchmark::State& state) {
    SaveFolder folder;
    auto store = PrefsStore::Open(folder.File());
    const int guests = static_cast<int>(state.range(0));
    std::vector<std::string> levelKeys;
    std::vector<std::string> hatKeys;
    for (int i = 0; i < guests; ++i) {
        levelKeys.push_back("BuyerLevel " + std::to_string(i) + " 0");
        hatKeys.push_back("BuyerHat " + std::to_string(i) + " 0");
    }
    for (auto _ : state) {
        store->SetInt("BuyersCount 0", guests);
        for (int i = 0; i < guests; ++i) {
            store->SetInt(levelKeys[i], 1 + i % 7);
            store->SetInt(hatKeys[i], i % 5);
        }
        store->EndFrame();
    }
}
BENCHMARK(BM_GuestListSaveFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Start of the game: open, check and load a save of `keys` values.
void BM_OpenSave(benchmark::State& state) {
    SaveFolder folder;
    {
        auto store = PrefsStore::Open(folder.File());
        for (int i = 0; i < state.range(0); ++i) {
            store->SetInt("Key " + std::to_string(i), i);
        }
    }
    for (auto _ : state) {
        auto store = PrefsStore::Open(folder.File());
        benchmark::DoNotOptimize(store->GetInt("Key 1"));
    }
}
BENCHMARK(BM_OpenSave)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
