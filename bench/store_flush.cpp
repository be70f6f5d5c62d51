// A flush of about 1 MB of entries, measured as its two costs apart: turning the entries into
// the file's bytes (target: 100 MB/s or better), and the durable write on the real disk
// (temporary file, fsync, renames, folder fsync), which the device decides.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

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

// The whole flush on the real disk. Counters split each flush into "serialize_ms" (encoding and
// checksum) and "disk_ms" (write, fsync, renames, folder fsync).
void BM_StoreFlushToDisk(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "agency-bench-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("no scratch folder");
        return;
    }
    {
        auto timed = std::make_shared<TimedFileSystem>();
        auto store = std::make_unique<PreferenceStore>(timed, dir);
        const PrefEntries entries = MegabyteOfEntries();
        for (const auto& [key, value] : entries) {
            if (const auto* s = std::get_if<std::string>(&value)) store->SetString(key, *s);
            else if (const auto* i = std::get_if<std::int32_t>(&value)) store->SetInt(key, *i);
            else store->SetFloat(key, std::get<float>(value));
        }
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

}  // namespace
