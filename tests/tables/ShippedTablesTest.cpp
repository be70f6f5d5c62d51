// Every table source the game ships: it reads strictly, it survives text -> bytes -> text -> bytes
// unchanged, and the game's two readers (binary and text form) give the same rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tables/TableTestUtil.h"
#include "tables/BinaryWriter.h"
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

// The tables load through the fast row decoder, and fall back to the checked one only for its
// message: on any bytes the two must agree on success and, when both succeed, on the row. Fed
// each shipped table's first rows with every byte set to the values that end, continue or break a
// 7-bit int or a count, and cut at every length; and decoded into a row that holds another row's
// values, as the table reader's reused row does.
template <class Row>
void CheckFastDecoderAgrees(int& decodes) {
    const TableInfo& info = GetTable(Row::TableType);
    SCOPED_TRACE(std::string(info.name));
    auto path = TableTest::SourceDir() / "data" / "tables" / (std::string(info.name) + ".txt");
    ContentSet content;
    std::vector<Diagnostic> diagnostics;
    ASSERT_TRUE(info.parseSource(TableTest::ReadFile(path), path.string(), content, diagnostics));
    const auto& rows = content.Get<Row>().rows;
    ASSERT_FALSE(rows.empty());
    auto check = [&](const std::vector<std::uint8_t>& body, const Row& previous) {
        ++decodes;
        Row fast = previous, checked{};
        std::string error;
        bool fastOk = TableCodec::DecodeRowFast(body.data(), body.size(), fast);
        bool checkedOk = TableCodec::DecodeRow(body.data(), body.size(), checked, error);
        ASSERT_EQ(fastOk, checkedOk) << TableTest::ToHex(body) << " " << error;
        if (fastOk) {
            ASSERT_TRUE(TableCodec::RowsEqual(fast, checked)) << TableTest::ToHex(body);
        }
    };
    for (std::size_t r = 0; r < std::min<std::size_t>(rows.size(), 3); ++r) {
        std::vector<std::uint8_t> body;
        ByteWriter w(body);
        VisitColumns(rows[r], [&](std::string_view, const auto& field) { TableCodec::WriteCell(w, field); });
        const Row& previous = rows[(r + 1) % rows.size()];
        check(body, previous);
        for (std::size_t cut = 0; cut < body.size(); ++cut) {
            check(std::vector<std::uint8_t>(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(cut)), previous);
        }
        for (std::size_t i = 0; i < body.size(); ++i) {
            for (std::uint8_t value : {0x00, 0x01, 0x0F, 0x7F, 0x80, 0x8F, 0xFF}) {
                std::vector<std::uint8_t> mutated = body;
                mutated[i] = value;
                check(mutated, previous);
            }
        }
    }
}

TEST(ShippedTablesTest, TheFastRowDecoderAgreesWithTheCheckedOne) {
    int decodes = 0;
    ForEachRowType([&]<class Row>(std::type_identity<Row>) { CheckFastDecoderAgrees<Row>(decodes); });
    EXPECT_GT(decodes, 10000);
}

TEST(ShippedTablesTest, EveryTableRoundTripsAndBothReadersAgree) {
    int tables = 0;
    ForEachRowType([&]<class Row>(std::type_identity<Row>) {
        CheckShippedTable<Row>();
        ++tables;
    });
    EXPECT_EQ(tables, 54);
}

}  // namespace
}  // namespace QXGame
