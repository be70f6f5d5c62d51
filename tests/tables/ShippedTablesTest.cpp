// Every table source the game ships: it reads strictly, it survives text -> bytes -> text -> bytes
// unchanged, and the game's two readers (binary and text form) give the same rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/TableTestUtil.h"
#include "tables/ContentValidator.h"
#include "tables/TableCodec.h"
#include "tables/TableRegistry.h"

namespace QXGame {
namespace {

template <class Row>
void CheckShippedTable() {
    const TableInfo& info = GetTable(Row::TableType);
    SCOPED_TRACE(std::string(info.name));
    auto path = TableTest::SourceDir() / "data" / "tables" / (std::string(info.name) + ".txt");
    std::string source = TableTest::ReadFile(path);
    ASSERT_FALSE(source.empty()) << "missing " << path;

    ContentSet content;
    std::vector<Diagnostic> diagnostics;
    ASSERT_TRUE(info.parseSource(source, path.string(), content, diagnostics))
        << (diagnostics.empty() ? "" : diagnostics.front().ToString());
    std::vector<std::uint8_t> bytes;
    info.encode(content, bytes);

    // The game's binary reader and its text-form reader, each through the table store.
    TableTest::StoreHarness binary, text;
    auto b = binary.Load(info.name, DataTableAssetName(info.name), bytes);
    ASSERT_TRUE(b.success) << b.message;
    auto t = text.Load(info.name, "Assets/GameAsset/DataTables/" + std::string(info.name) + ".txt",
                       std::vector<std::uint8_t>(source.begin(), source.end()));
    ASSERT_TRUE(t.success) << t.message;
    const auto& fromBytes = *binary.store.GetDataTable<Row>();
    const auto& fromText = *text.store.GetDataTable<Row>();
    ASSERT_EQ(fromBytes.Count(), static_cast<std::int32_t>(content.Get<Row>().rows.size()));
    ASSERT_EQ(fromBytes.Count(), fromText.Count());
    auto bi = fromBytes.begin();
    auto ti = fromText.begin();
    for (; bi != fromBytes.end(); ++bi, ++ti) {
        EXPECT_TRUE(TableCodec::RowsEqual(*bi, *ti)) << "row id " << bi->Id;
        EXPECT_EQ(fromBytes.GetDataRow(bi->Id), &*bi);
    }

    // Printed back and compiled again, the bytes are identical.
    std::string printed, error;
    std::vector<std::string> problems;
    ASSERT_TRUE(info.printBinary(bytes, printed, error, problems)) << error;
    EXPECT_TRUE(problems.empty()) << problems.front();
    ContentSet again;
    ASSERT_TRUE(info.parseSource(printed, "printed", again, diagnostics))
        << (diagnostics.empty() ? "" : diagnostics.back().ToString());
    std::vector<std::uint8_t> bytesAgain;
    info.encode(again, bytesAgain);
    EXPECT_EQ(bytesAgain, bytes);
}

TEST(ShippedTablesTest, EveryTableRoundTripsAndBothReadersAgree) {
    int tables = 0;
    ForEachRowType([&]<class Row>(std::type_identity<Row>) {
        CheckShippedTable<Row>();
        ++tables;
    });
    EXPECT_EQ(tables, 53);
}

}  // namespace
}  // namespace QXGame
