// A flush of about 1 MB of entries, measured as its two costs apart: turning the entries into
// the file's bytes (target: 100 MB/s or better), and the durable write on the real disk
// (temporary file, fsync, renames, folder fsync), which the device decides.
// BM_StoreSaveOnTheFrame is the player's case: a game-sized store (~4 KB) on the real disk in a
// scratch folder, one change and one save a frame, handed to the store's writer at the frame's
// end as the game does. What the frame pays is the encoding and the hand-over; the counters give
// its p99 and max in microseconds (target: p99 25 or less) and the disk writes the writer made.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/storage/PreferenceStore.h"
#include "platform/storage/StoreFormat.h"

namespace {

using namespace QXGame::Platform;

// A save-shaped store: many small settings and a few large JSON documents, ~1 MB in all.
PrefEntries MegabyteOfEntries() {
    PrefEntries e;
    for (int i = 0; i < 4000; ++i) {
        e["KEY_SETTING_" + std::to_string(i)] = std::int32_t{i};
        e["KEY_RATIO_" + std::to_string(i)] = static_cast<float>(i) * 0.25f;
    }
    std::string doc = R"({"UserData":{"userName":null,"userLevel":1,"fans":100},"items":[)";
    while (doc.size() < 60000) doc += R"({"id":1001,"count":12345,"extra":[1,2,3]},)";
    doc += "{}]}";
    for (int i = 0; i < 15; ++i) e["Proxy" + std::to_string(i) + "_Key"] = doc;
    return e;
}

void Fill(PreferenceStore& store, const PrefEntries& entries) {
    for (const auto& [key, value] : entries) {
        if (const auto* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
        else if (const auto* i = std::get_if<std::int32_t>(&value)) store.SetInt(key, *i);
        else store.SetFloat(key, std::get<float>(value));
    }
}

void BM_StoreSerialize(benchmark::State& state) {
    const PrefEntries entries = MegabyteOfEntries();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string encoded = StoreFormat::Encode(entries);
        bytes = encoded.size();
        benchmark::DoNotOptimize(encoded.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StoreSerialize)->Unit(benchmark::kMillisecond);

void BM_StoreRead(benchmark::State& state) {
    const std::string encoded = StoreFormat::Encode(MegabyteOfEntries());
    for (auto _ : state) {
        auto decoded = StoreFormat::Decode(encoded);
        benchmark::DoNotOptimize(decoded.entries.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(encoded.size()));
}
BENCHMARK(BM_StoreRead)->Unit(benchmark::kMillisecond);

// Times every file-system call, so a flush's disk part can be told from its serializing.
class TimedFileSystem final : public IFileSystem {
public:
    double seconds = 0;
    FsStatus WriteFile(const std::string& p, std::string_view d) override { return Time([&] { return _fs.WriteFile(p, d); }); }
    FsStatus FsyncFile(const std::string& p) override { return Time([&] { return _fs.FsyncFile(p); }); }
    FsStatus Rename(const std::string& a, const std::string& b) override { return Time([&] { return _fs.Rename(a, b); }); }
    FsStatus FsyncDir(const std::string& d) override { return Time([&] { return _fs.FsyncDir(d); }); }
    FsStatus ReadFile(const std::string& p, std::string& o, std::size_t m) override { return _fs.ReadFile(p, o, m); }
    FsStatus List(const std::string& d, std::vector<std::string>& n) override { return _fs.List(d, n); }
    FsStatus Remove(const std::string& p) override { return _fs.Remove(p); }
    FsStatus CreateDirectories(const std::string& d) override { return _fs.CreateDirectories(d); }
    FsStatus KindOf(const std::string& p, FileKind& k) override { return _fs.KindOf(p, k); }

private:
    template <typename F>
    FsStatus Time(F&& f) {
        const auto start = std::chrono::steady_clock::now();
        FsStatus status = f();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return status;
    }
    PosixFileSystem _fs;
};

// A new empty folder on the real disk (empty text when none can be made).
std::string ScratchFolder() {
    std::string dir = (std::filesystem::temp_directory_path() / "agency-bench-XXXXXX").string();
    return ::mkdtemp(dir.data()) == nullptr ? std::string() : dir;
}

// The whole flush on the real disk. Counters split each flush into "serialize_ms" (encoding and
// checksum) and "disk_ms" (write, fsync, renames, folder fsync).
void BM_StoreFlushToDisk(benchmark::State& state) {
    const std::string dir = ScratchFolder();
    if (dir.empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    {
        auto timed = std::make_shared<TimedFileSystem>();
        auto store = std::make_unique<PreferenceStore>(timed, dir);
        Fill(*store, MegabyteOfEntries());
        std::int32_t n = 0;
        double total = 0;
        timed->seconds = 0;
        for (auto _ : state) {
            store->SetInt("flush_counter", ++n);  // something new, or the flush is skipped
            const auto start = std::chrono::steady_clock::now();
            if (!store->Flush()) state.SkipWithError("flush failed");
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        const double flushes = static_cast<double>(state.iterations());
        state.counters["disk_ms"] = 1000.0 * timed->seconds / flushes;
        state.counters["serialize_ms"] = 1000.0 * (total - timed->seconds) / flushes;
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                                static_cast<int64_t>(StoreFormat::EncodedSize(store->Entries())));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreFlushToDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 14 proxies' documents and a few dozen settings: about the size of a new player's store
// (2.7 KB after a first session), with room to grow.
PrefEntries GameSizedEntries() {
    PrefEntries e;
    for (int i = 0; i < 40; ++i) e["Setting." + std::to_string(i)] = std::int32_t{i};
    std::string doc = R"({"items":[)";
    while (doc.size() < 250) doc += R"({"id":1001,"count":12345},)";
    doc += "{}]}";
    for (int i = 0; i < 14; ++i) e["Proxy" + std::to_string(i) + "_Key"] = doc;
    return e;
}

void BM_StoreSaveOnTheFrame(benchmark::State& state) {
    const std::string dir = ScratchFolder();
    if (dir.empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    std::vector<double> frames;
    double writes = 0;
    {
        PreferenceStore store(std::make_shared<PosixFileSystem>(), dir);
        store.SetSavesAtPump(true);
        Fill(store, GameSizedEntries());
        if (!store.Flush()) state.SkipWithError("first flush failed");
        std::int32_t n = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            store.SetInt("Proxy0_Key.count", ++n);
            store.FlushSoon();
            store.Pump();  // the end of the frame
            frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        if (!store.Flush()) state.SkipWithError("a save failed");
        writes = static_cast<double>(store.DiskWrites());
    }
    std::filesystem::remove_all(dir);
    if (frames.empty()) return;
    const std::size_t k = std::min(frames.size() - 1, frames.size() * 99 / 100);
    std::nth_element(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(k), frames.end());
    state.counters["p99_us"] = frames[k];
    state.counters["max_us"] = *std::max_element(frames.begin(), frames.end());
    state.counters["disk_writes"] = writes;
}
BENCHMARK(BM_StoreSaveOnTheFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
