// Decoding tables, the way the boot does it. Targets: every shipped table (the compiled files of
// the built asset tree) decoded into a fresh table store in under 2 ms; on a large generated table, decoding runs at 0.10 or more of the
// speed of a plain memcpy of the same bytes, and 0.20 or more on the anchor-shaped table. Each
// large-table line carries that figure as "ratio_to_memcpy": memcpy time over decode time, the
// memcpy timed in the same iterations as the decode, just before it and from the same cache
// state (the source read through once before each), so a busy machine slows both alike. The
// BM_MemcpySameBytes lines are the same copy in a tight loop, with the bytes hot in cache.
// Two shapes: rows of many small cells, where the per-row allocations dominate, and rows of long
// texts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ShippedContent.h"
#include "platform/resources/DataTableStore.h"
#include "platform/resources/FileAssets.h"
#include "tables/TableCodec.h"
#include "tables/TableRegistry.h"

namespace {

using namespace QXGame;

// Every table file this build ships (the built asset tree, see ShippedContent.h), read once
// outside the timing.
struct ShippedBytes {
    std::vector<std::pair<const TableInfo*, std::vector<std::uint8_t>>> tables;
    std::size_t total = 0;
    bool complete = true;
    ShippedBytes() {
        Platform::FileAssets files(Bench::ShippedAssets());
        for (const TableInfo& info : AllTables()) {
            std::vector<std::uint8_t> bytes;
            std::string error;
            complete = files.ReadAsset(DataTableAssetName(info.name), bytes, error) && complete;
            total += bytes.size();
            tables.emplace_back(&info, std::move(bytes));
        }
    }
};

void BM_DecodeEveryShippedTable(benchmark::State& state) {
    static const ShippedBytes shipped;
    if (!shipped.complete) {
        state.SkipWithError("the shipped tables are missing: build agency_assets");
        return;
    }
    Platform::FileAssets assets;
    for (auto _ : state) {
        Platform::DataTableStore store(assets);
        bool ok = true;
        for (const auto& [info, bytes] : shipped.tables) {
            Platform::DataTableBase* table = info->createTable(store, {});
            std::string error;
            ok &= table->ParseData(DataTableAssetName(info->name), bytes, error);
        }
        if (!ok) state.SkipWithError("a shipped table failed to decode");
        benchmark::DoNotOptimize(store.Count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shipped.total));
    state.counters["bytes"] = static_cast<double>(shipped.total);
}
BENCHMARK(BM_DecodeEveryShippedTable)->Unit(benchmark::kMicrosecond);

// 100 000 anchor-shaped rows: short texts, ints and three small int arrays (~7.6 MB). Each row
// costs three small allocations, which is what this shape measures.
const std::vector<std::uint8_t>& AnchorShapedTable() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> out, scratch;
        ByteWriter w(out);
        for (int i = 1; i <= 100000; ++i) {
            DRAnchor row;
            row.Id = i;
            row.Name = std::to_string(2000 + i % 100);
            row.ProfessionName = i % 7 ? std::to_string(2100 + i % 50) : "Not";
            row.Rarity = 1 + i % 3;
            row.BaseCharmValue = 50 + i % 120;
            row.BaseTalentValue = 60 + i % 110;
            row.BaseOperatingValue = 10 + i % 30;
            row.PersonalStyle = 1 + i % 4;
            row.DancingStyle = {1 + i % 5, 1 + (i / 5) % 5};
            row.DanceVideoCount = {2, 1, 1 + i % 2, 1, 2};
            row.AllClothes = {i * 10 + 1, i * 10 + 2, i * 10 + 3, i * 10 + 4};
            row.DrawCardType = i % 2;
            TableCodec::EncodeRow(w, row, scratch);
        }
        return out;
    }();
    return bytes;
}

// 50 000 comment rows of 100 to 300 bytes of text each (~10 MB): one allocation per row.
const std::vector<std::uint8_t>& CommentShapedTable() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> out, scratch;
        ByteWriter w(out);
        const std::string words = "so cute! dance again please, the new outfit looks amazing tonight ";
        for (int i = 1; i <= 50000; ++i) {
            DRLiveComment row;
            row.Id = i;
            std::size_t length = 100 + static_cast<std::size_t>(i * 37 % 200);
            while (row.Comment.size() < length) row.Comment += words;
            row.Comment.resize(length);
            TableCodec::EncodeRow(w, row, scratch);
        }
        return out;
    }();
    return bytes;
}

// Reads every cache line of the bytes, so the copy and the decode each start with the source as
// warm as the cache can hold it, whatever ran before.
std::uint64_t Touch(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 64) sum += bytes[i];
    benchmark::DoNotOptimize(sum);
    return sum;
}

template <class Row>
void DecodeLargeTable(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    using Clock = std::chrono::steady_clock;
    Platform::FileAssets assets;
    std::vector<std::uint8_t> copy(bytes.size());
    std::unique_ptr<Platform::DataTableStore> store;
    double decodeSeconds = 0;
    double memcpySeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The last iteration's rows are freed outside the timing: the boot never frees a table.
        store.reset();
        // The baseline: the same bytes copied once in this iteration, from the same cache state
        // as the decode that follows.
        Touch(bytes);
        auto copyStart = Clock::now();
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        memcpySeconds += std::chrono::duration<double>(Clock::now() - copyStart).count();
        Touch(bytes);
        state.ResumeTiming();

        auto start = Clock::now();
        store = std::make_unique<Platform::DataTableStore>(assets);
        auto* table = store->CreateDataTable<Row>(
            [](Platform::DataTable<Row>& t, std::string_view name, std::span<const std::uint8_t> b,
               std::string& error) { return TableCodec::ReadTableAsset(t, name, b, error); });
        std::string error;
        if (!table->ParseData("Assets/GameAsset/DataTables/Large.bytes", bytes, error)) {
            state.SkipWithError(error.c_str());
        }
        benchmark::DoNotOptimize(table->Count());
        decodeSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    store.reset();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    if (decodeSeconds > 0) state.counters["ratio_to_memcpy"] = memcpySeconds / decodeSeconds;
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_DecodeLargeTable_AnchorShaped(benchmark::State& state) {
    DecodeLargeTable<DRAnchor>(state, AnchorShapedTable());
}
BENCHMARK(BM_DecodeLargeTable_AnchorShaped)->Unit(benchmark::kMillisecond);

void BM_DecodeLargeTable_CommentShaped(benchmark::State& state) {
    DecodeLargeTable<DRLiveComment>(state, CommentShapedTable());
}
BENCHMARK(BM_DecodeLargeTable_CommentShaped)->Unit(benchmark::kMillisecond);

void Memcpy(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
void BM_MemcpySameBytes_AnchorShaped(benchmark::State& state) { Memcpy(state, AnchorShapedTable()); }
BENCHMARK(BM_MemcpySameBytes_AnchorShaped)->Unit(benchmark::kMillisecond);
void BM_MemcpySameBytes_CommentShaped(benchmark::State& state) { Memcpy(state, CommentShapedTable()); }
BENCHMARK(BM_MemcpySameBytes_CommentShaped)->Unit(benchmark::kMillisecond);

}  // namespace
