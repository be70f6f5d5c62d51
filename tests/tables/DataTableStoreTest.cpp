// The data-table store and starting a table read: lookups, file order, asynchronous completion,
// and every way a load can fail reaching the failure notification.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tables/TableTestUtil.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "tables/BinaryWriter.h"
#include "tables/DataRows.h"
#include "tables/TableCodec.h"
#include "tables/TableRegistry.h"

namespace QXGame {
namespace {

using TableTest::StoreHarness;

// Checks the path of a table from encoded bytes to lookups. Most tests go through the harness: an
// asset is put in memory, LoadDataTable queues the read, and a pump or a host frame delivers the
// completion, which the store passes on to the success or failure handlers that record it. Only
// after that can a table be fetched by row type and optional name. Other tests create tables in a
// store directly, or drive the asset reader alone for completion order and refused names.
template <class Row>
std::vector<std::uint8_t> Encode(const std::vector<Row>& rows) {
    // Rows are written back to back with no count or header added here, so an empty list encodes
    // to no bytes.
    std::vector<std::uint8_t> bytes, scratch;
    ByteWriter w(bytes);
    for (const auto& r : rows) TableCodec::EncodeRow(w, r, scratch);
    return bytes;
}

DRUserLevel Level(std::int32_t id, std::int32_t level, std::int64_t profit) {
    DRUserLevel r;
    r.Id = id;
    r.Level = level;
    r.ProfitToUnlock = profit;
    return r;
}

TEST(DataTableStoreTest, LookupsFindByIdByConditionAndInFileOrder) {
    StoreHarness h;
    // Ids out of order and a repeated level: lists follow the file, level lookups take the first.
    auto done = h.Load("UserLevel", DataTableAssetName("UserLevel"),
                       Encode<DRUserLevel>({Level(30, 3, 300), Level(10, 1, 100), Level(20, 2, 200), Level(40, 2, 999)}));
    ASSERT_TRUE(done.success) << done.message;
    const auto* table = h.store.GetDataTable<DRUserLevel>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Count(), 4);
    // GetDataRow takes either an id or a condition. Both give a pointer to the row, or null when
    // nothing matches.
    EXPECT_EQ(table->GetDataRow(20)->ProfitToUnlock, 200);
    EXPECT_EQ(table->GetDataRow(99), nullptr);
    EXPECT_FALSE(table->HasDataRow(99));
    EXPECT_EQ(table->GetDataRow([](const DRUserLevel& r) { return r.Level == 2; })->Id, 20);
    EXPECT_EQ(table->GetDataRow([](const DRUserLevel& r) { return r.Level == 9; }), nullptr);

    // Reduces row pointers to their ids, so that one comparison checks both which rows came back
    // and in what order.
    auto ids = [](const std::vector<const DRUserLevel*>& rows) {
        std::vector<int> out;
        for (auto* r : rows) out.push_back(r->Id);
        return out;
    };
    EXPECT_EQ(ids(table->GetDataRows([](const DRUserLevel& r) { return r.Level >= 2; })),
              (std::vector<int>{30, 20, 40}));
    std::vector<const DRUserLevel*> into{table->GetDataRow(10)};  // stale contents are cleared
    table->GetDataRows([](const DRUserLevel& r) { return r.Level == 2; }, into);
    EXPECT_EQ(ids(into), (std::vector<int>{20, 40}));
    table->GetAllDataRows(into);
    EXPECT_EQ(ids(into), (std::vector<int>{30, 10, 20, 40}));
    std::vector<int> iterated;
    for (const auto& r : *table) iterated.push_back(r.Id);
    EXPECT_EQ(iterated, (std::vector<int>{30, 10, 20, 40}));
    // The lookups hand out the table's own rows.
    EXPECT_EQ(table->GetDataRow(30), &*table->begin());
}

// Asks for a table in one frame's Procedures phase and expects the report in the
// FrameworkCompletions phase of the next, so a request made in frame N reports in N + 1. Callers
// can rely on this to finish their own bookkeeping before a handler runs.
TEST(DataTableStoreTest, LoadsCompleteAtALaterFrameNeverInsideTheCall) {
    Platform::Host host;
    StoreHarness h;
    // Once attached, the host's frames deliver the completions, so this test steps the host and
    // never calls Pump.
    h.assets.AttachTo(host);
    h.assets.AddMemoryAsset(DataTableAssetName("UserLevel"), Encode<DRUserLevel>({Level(1, 1, 0)}));
    host.Step();
    // Asked for from inside frame N (its Procedures phase, after the completions of N ran)...
    std::int64_t askedIn = -1;
    int handler = host.AddPhaseHandler(Platform::FramePhase::Procedures, [&] {
        // The handler runs in every frame until it is removed. Without this guard the next Step
        // would ask for the table again.
        if (askedIn >= 0) return;
        askedIn = host.Time().frameCount;
        DataTableExtension::LoadDataTable(h.store, "UserLevel", DataTableAssetName("UserLevel"), nullptr);
        EXPECT_TRUE(h.completions.empty());
    });
    std::int64_t reportedIn = -1;
    h.store.AddSuccessHandler([&](const Platform::DataTableLoadSuccess&) {
        reportedIn = host.Time().frameCount;
        EXPECT_EQ(host.CurrentPhase(), static_cast<int>(Platform::FramePhase::FrameworkCompletions));
    });
    // This frame makes the request. Its completion phase has already gone by, so nothing is
    // reported until the Step after it.
    host.Step();
    EXPECT_TRUE(h.completions.empty());
    host.Step();
    host.RemovePhaseHandler(handler);
    ASSERT_EQ(h.completions.size(), 1u);
    EXPECT_TRUE(h.completions[0].success);
    EXPECT_EQ(reportedIn, askedIn + 1);
    // Cuts the link while both sides are alive: h is declared after host and so is destroyed
    // first.
    h.assets.Detach();
}

// The cases fail for different reasons: an empty name, a name with no row type, a name with too
// many parts, an absent asset and a refused path. Each must still reach the failure handler once,
// on the pump and not inside the call, so that a caller waiting for an answer gets one.
TEST(DataTableStoreTest, EveryLoadThatCannotStartStillReportsAFailure) {
    struct Case {
        const char* tableName;
        const char* asset;
        const char* message;
    };
    const Case cases[] = {
        {"", "Assets/GameAsset/DataTables/X.bytes", "name is empty"},
        {"NoSuchTable", "Assets/GameAsset/DataTables/NoSuchTable.bytes", "no row type DRNoSuchTable"},
        {"Anchor_a_b", "Assets/GameAsset/DataTables/Anchor.bytes", "more than two"},
        {"Anchor", "Assets/GameAsset/DataTables/Missing.bytes", "does not exist"},
        {"Anchor", "../Anchor.bytes", "refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tableName);
        StoreHarness h;
        // Only the address matters. The same pointer must come back with the failure, so that the
        // requester can recognise its own load.
        int tag = 0;
        Platform::ScopedLogCapture log;
        DataTableExtension::LoadDataTable(h.store, c.tableName, c.asset, &tag);
        EXPECT_TRUE(h.completions.empty()) << "reported inside the call";
        h.assets.Pump();
        ASSERT_EQ(h.completions.size(), 1u);
        EXPECT_FALSE(h.completions[0].success);
        EXPECT_EQ(h.completions[0].assetName, c.asset);
        EXPECT_EQ(h.completions[0].userData, &tag);
        EXPECT_NE(h.completions[0].message.find(c.message), std::string::npos) << h.completions[0].message;
    }
}

// An underscore in the loaded name parts the row type from the table's own name: UserLevel_Event
// gives a DRUserLevel table called Event, which lives beside the unnamed one. Type and name
// together must be unique within a store.
TEST(DataTableStoreTest, NamedTablesAndASecondTableOfTheSameTypeAndName) {
    StoreHarness h;
    auto bytes = Encode<DRUserLevel>({Level(1, 1, 0)});
    ASSERT_TRUE(h.Load("UserLevel", DataTableAssetName("UserLevel"), bytes).success);
    auto named = h.Load("UserLevel_Event", "Assets/GameAsset/DataTables/UserLevel_Event.bytes", bytes);
    EXPECT_TRUE(named.success) << named.message;
    EXPECT_NE(h.store.GetDataTable<DRUserLevel>("Event"), nullptr);
    EXPECT_NE(h.store.GetDataTable<DRUserLevel>("Event"), h.store.GetDataTable<DRUserLevel>());
    auto again = h.Load("UserLevel", DataTableAssetName("UserLevel"), bytes);
    EXPECT_FALSE(again.success);
    EXPECT_NE(again.message.find("already exists"), std::string::npos);
    // The refused load leaves the first table in place with its one row.
    EXPECT_EQ(h.store.GetDataTable<DRUserLevel>()->Count(), 1);
    EXPECT_EQ(h.store.GetDataTable<DRAnchor>(), nullptr);
}

TEST(DataTableStoreTest, EachStoreFindsItsOwnTablesOfEveryRowType) {
    // Two stores that create their tables in different orders, and one with a named table only:
    // the per-type slots are the process's, the tables each store's.
    Platform::FileAssets assets;
    Platform::DataTableStore a(assets), b(assets);
    auto* aAnchor = a.CreateDataTable<DRAnchor>(nullptr);
    auto* aLevel = a.CreateDataTable<DRUserLevel>(nullptr);
    auto* bLevel = b.CreateDataTable<DRUserLevel>(nullptr);
    // Store b gets DRAnchor under a name only, so its unnamed lookup below must give null and not
    // fall back to the named table.
    auto* bNamed = b.CreateDataTable<DRAnchor>(nullptr, "Event");
    ASSERT_TRUE(aAnchor && aLevel && bLevel && bNamed);
    EXPECT_EQ(a.GetDataTable<DRAnchor>(), aAnchor);
    EXPECT_EQ(a.GetDataTable<DRUserLevel>(), aLevel);
    EXPECT_EQ(b.GetDataTable<DRUserLevel>(), bLevel);
    EXPECT_EQ(b.GetDataTable<DRAnchor>(), nullptr);
    EXPECT_EQ(b.GetDataTable<DRAnchor>("Event"), bNamed);
    EXPECT_EQ(a.GetDataTable<DRAnchor>("Event"), nullptr);
    EXPECT_EQ(a.GetDataTable<DRGirlIntimacy>(), nullptr);  // a type no store has created
    EXPECT_FALSE(a.HasDataTable<DRGirlIntimacy>());
    // The lookup by typeid must reach the same table as the templated one, with or without a name.
    EXPECT_EQ(a.GetDataTable(typeid(DRUserLevel)), aLevel);
    EXPECT_EQ(b.GetDataTable(typeid(DRAnchor), "Event"), bNamed);
    // Creating the same type and name twice gives null and leaves the first table registered.
    EXPECT_EQ(a.CreateDataTable<DRAnchor>(nullptr), nullptr);
    EXPECT_EQ(a.GetDataTable<DRAnchor>(), aAnchor);
}

// Designated initialisers must follow the order in which the members are declared, so Level comes
// before AnchorId although the parameters run id, anchor, level.
DRAnchorUpgradeReward Reward(std::int32_t id, std::int32_t anchor, std::int32_t level) {
    return {.Id = id, .Level = level, .AnchorId = anchor};
}

// The key is given as anchor, then level. Key (2, 1) belongs to rows 2 and 4 and must find row 2,
// the first in the file, while (1, 2) must find row 1. The same checks run on a table read from
// bytes and on one filled by AddDataRow, because both ways of adding rows have to keep the keys
// right.
TEST(DataTableStoreTest, KeyedLookupsFindTheFirstRowOfTheKeyInFileOrder) {
    // Anchor and level swapped between rows 1 and 2 (a packing that mixed them up would confuse
    // them), a repeated key (row 4 repeats row 2's) and a negative level.
    std::vector<DRAnchorUpgradeReward> rows{Reward(1, 1, 2), Reward(2, 2, 1), Reward(3, 2, -1), Reward(4, 2, 1)};
    StoreHarness h;
    ASSERT_TRUE(h.Load("AnchorUpgradeReward", DataTableAssetName("AnchorUpgradeReward"), Encode(rows)).success);
    Platform::FileAssets assets;
    Platform::DataTableStore added(assets);
    auto* byAdd = added.CreateDataTable<DRAnchorUpgradeReward>(nullptr);
    for (auto row : rows) {
        std::string error;
        ASSERT_TRUE(byAdd->AddDataRow(std::move(row), error)) << error;
    }
    // A braced list in a range-for needs elements of one type, so both pointers are cast to the
    // same const table pointer.
    for (const auto* table : {static_cast<const Platform::DataTable<DRAnchorUpgradeReward>*>(
                                  h.store.GetDataTable<DRAnchorUpgradeReward>()),
                              static_cast<const Platform::DataTable<DRAnchorUpgradeReward>*>(byAdd)}) {
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetDataRowByKey(1, 2)->Id, 1);
        EXPECT_EQ(table->GetDataRowByKey(2, 1)->Id, 2);
        EXPECT_EQ(table->GetDataRowByKey(2, -1)->Id, 3);
        // Anchor 1 and level 1 both occur in the rows, but never together, so a match on half of
        // the key is not enough.
        EXPECT_EQ(table->GetDataRowByKey(1, 1), nullptr);
        EXPECT_EQ(table->GetDataRowByKey(3, 1), nullptr);
    }
    // A row refused for its id is not found by its key either (the binary reader drops it after
    // decoding it in place).
    auto refused = h.Load("GirlIntimacy", DataTableAssetName("GirlIntimacy"),
                          Encode<DRGirlIntimacy>({{.Id = 1, .Level = 1}, {.Id = 1, .Level = 7}}));
    // The second row repeats id 1, which fails the load as a whole, yet the row read before it
    // stays in the table. Hence a failure here together with a count of 1.
    EXPECT_FALSE(refused.success);
    const auto* love = h.store.GetDataTable<DRGirlIntimacy>();
    ASSERT_NE(love, nullptr);
    EXPECT_EQ(love->Count(), 1);
    EXPECT_EQ(love->GetDataRowByKey(1), &*love->begin());
    EXPECT_EQ(love->GetDataRowByKey(7), nullptr);
}

// The keyed lookups agree with the searches they stand for, row by row, on the shipped tables.
template <class Row, class Pred>
void ExpectKeyedLookupsMatchTheSearch(const Platform::DataTable<Row>& table, Pred&& sameKey) {
    // With no rows the loop below would check nothing and the test would pass.
    ASSERT_GT(table.Count(), 0) << Row::TableName;
    for (const Row& row : table) {
        // The search starts at the front for each row, so for a repeated key it gives the first
        // holder of that key, which need not be the row in hand.
        const Row* searched = table.GetDataRow([&](const Row& other) { return sameKey(row, other); });
        EXPECT_EQ(table.GetDataRowByKey(row.Level), searched) << Row::TableName << " row " << row.Id;
    }
    EXPECT_EQ(table.GetDataRowByKey(-12345), nullptr) << Row::TableName;
}

// Reads the shipped text sources through the store and compares each keyed lookup with a plain
// search. The results are compared as pointers, so an equal row elsewhere in the table does not
// pass.
TEST(DataTableStoreTest, KeyedLookupsAgreeWithTheSearchOnTheShippedTables) {
    StoreHarness h;
    for (const char* name : {"AnchorUpgradeReward", "GirlIntimacy", "BuildingLevel", "CompanyLevel"}) {
        std::string text = TableTest::ReadFile(TableTest::SourceDir() / "data" / "tables" / (std::string(name) + ".txt"));
        ASSERT_FALSE(text.empty()) << name;
        const std::string asset = "Assets/GameAsset/DataTables/" + std::string(name) + ".txt";
        auto done = h.Load(name, asset, std::vector<std::uint8_t>(text.begin(), text.end()));
        ASSERT_TRUE(done.success) << name << ": " << done.message;
    }
    // Dereferencing without a null check relies on the loads asserted in the loop above.
    const auto& rewards = *h.store.GetDataTable<DRAnchorUpgradeReward>();
    ASSERT_GT(rewards.Count(), 0);
    for (const auto& row : rewards) {
        const auto* searched = rewards.GetDataRow([&](const DRAnchorUpgradeReward& r) {
            return r.Level == row.Level && r.AnchorId == row.AnchorId;
        });
        EXPECT_EQ(rewards.GetDataRowByKey(row.AnchorId, row.Level), searched) << "reward row " << row.Id;
        // Swaps the two halves of the key and moves the level out of the range of anchor ids:
        // anchor 3 at level 5 asks for anchor 1005 at level 3. This holds only while the shipped
        // data has no such pair.
        EXPECT_EQ(rewards.GetDataRowByKey(row.Level + 1000, row.AnchorId), nullptr) << "reward row " << row.Id;
    }
    // Generic, because the three row types share no more here than a Level member.
    auto sameLevel = [](const auto& a, const auto& b) { return a.Level == b.Level; };
    ExpectKeyedLookupsMatchTheSearch(*h.store.GetDataTable<DRGirlIntimacy>(), sameLevel);
    ExpectKeyedLookupsMatchTheSearch(*h.store.GetDataTable<DRBuildingLevel>(), sameLevel);
    ExpectKeyedLookupsMatchTheSearch(*h.store.GetDataTable<DRCompanyLevel>(), sameLevel);
}

// Higher priority completes first and equal priorities keep the order of the requests. A missing
// asset takes its turn like the rest, so the two requests at 20 finish as high, missing!, and then
// low at 0. The posted callback, queued last, runs last.
TEST(DataTableStoreTest, LoadsDueTogetherCompleteByPriorityThenRequestOrder) {
    Platform::FileAssets assets;
    assets.AddMemoryAsset("Assets/a", std::string_view("a"));
    std::vector<std::string> order;
    auto record = [&order](std::string name) {
        // The callback runs after record has returned, so it holds its own copy of the name, while
        // order is shared by reference and must outlive the pump.
        return [&order, name](bool ok, std::vector<std::uint8_t>&, const std::string&) {
            order.push_back(name + (ok ? "" : "!"));
        };
    };
    assets.LoadAssetAsync("Assets/a", 0, record("low"));
    assets.LoadAssetAsync("Assets/a", 20, record("high"));
    assets.LoadAssetAsync("Assets/missing", 20, record("missing"));
    assets.PostCompletion([&] { order.push_back("posted"); });
    // Posted callbacks count as pending too, and nothing has run before Pump.
    EXPECT_EQ(assets.PendingCount(), 4);
    assets.Pump();
    EXPECT_EQ(order, (std::vector<std::string>{"high", "missing!", "low", "posted"}));
}

TEST(FileAssetsTest, RefusesNamesThatLeaveTheAssetFolder) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    auto root = std::filesystem::temp_directory_path() / ("agency-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Assets");
    { std::ofstream(root / "Assets" / "ok.txt") << "fine"; }
    { std::ofstream(root / "outside.txt") << "secret"; }
    Platform::FileAssets assets(root / "Assets" / "..");  // a root may itself be relative-looking
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(assets.ReadAsset("Assets/ok.txt", bytes, error)) << error;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "fine");
    // Names are judged by their spelling as well as by where they lead: Assets//ok.txt and
    // ./Assets/ok.txt would resolve to a file that exists, yet both are refused.
    for (const char* bad : {"../outside.txt", "Assets/../../outside.txt", "/etc/passwd", "Assets\\ok.txt",
                            "Assets//ok.txt", "./Assets/ok.txt", "C:/x", ""}) {
        SCOPED_TRACE(bad);
        // A new capture for each name, so a line logged for one cannot satisfy the check for the
        // next. The check on the log also tells a refusal from a file that is merely absent.
        Platform::ScopedLogCapture log;
        EXPECT_FALSE(assets.HasAsset(bad));
        EXPECT_FALSE(assets.ReadAsset(bad, bytes, error));
        EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "is refused"));
    }
    // The checks above are EXPECTs, which carry on after a failure, so this cleanup is still
    // reached. An ASSERT would return first and leave the folder behind.
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace QXGame
