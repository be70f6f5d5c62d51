// The typed CSV reader: quoting, the three head rows, conversions by column type and its errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/CsvParser.h"

namespace QXGame {
namespace {

// Exercises the CSV reader at two levels: the static splitter, which turns text into rows of
// string cells, and the parser, which takes the first three rows as headers, column types and
// explanations and converts the rest by type. An enum must be registered on the parser before
// Parse meets its name in the type row. Cells are then read by column index or by header, and a
// failed parse leaves its reason in the error string.
TEST(CsvParserTest, SplitsRowsAndCellsWithQuotes) {
    struct Case {
        const char* text;
        std::vector<std::vector<std::string>> rows;
    };
    const Case cases[] = {
        {"a,b\r\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"\"x,y\",z", {{"x,y", "z"}}},
        {"\"two\nlines\",z", {{"two\nlines", "z"}}},
        {"a,b,", {{"a", "b"}}},                 // a separator at the very end makes no cell
        {"a,,b", {{"a", "", "b"}}},
        {"\"say \"\"hi\"\"\",1", {{"say \"\"hi\"\"", "1"}}},  // only one quote off each end
        {"a\n\nb", {{"a"}, {"b"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CsvParser::SplitRows(c.text, ','), c.rows);
    }
}

TEST(CsvParserTest, ConvertsCellsByTheTypeRow) {
    CsvParser parser;
    parser.RegisterEnum("Rarity", {{"R", 1}, {"SR", 2}});
    CsvContent content;
    std::string error;
    // The numbers sit at the edges of their types: 9000000000 does not fit in 32 bits, and
    // 4294967295 is the largest uint32. Type names ignore case, since INT here and int in the
    // error cases both read.
    const char* text =
        "Id;Name;Ok;Big;Ratio;Rank;Mask;Exact\n"
        "INT;string;Bool;long;float;Rarity;uint;double\n"
        "key;name;flag;money;ratio;rarity;bits;precise\n"
        "7;Anna;1;9000000000;0.5;SR;4294967295;0.1\n"
        ";;true;;;R;;\n";
    ASSERT_TRUE(parser.Parse(text, ';', content, error)) << error;
    ASSERT_EQ(content.Count(), 2);
    const auto& row = content[0];
    EXPECT_EQ(row[0].Get<std::int32_t>(), 7);
    EXPECT_EQ(row["Name"].Get<std::string>(), "Anna");
    EXPECT_EQ(row["Ok"].Get<bool>(), true);
    EXPECT_EQ(row["Big"].Get<std::int64_t>(), 9000000000);
    EXPECT_EQ(row["Ratio"].Get<float>(), 0.5f);
    EXPECT_EQ(row["Rank"].Get<std::int32_t>(), 2);
    EXPECT_EQ(row["Mask"].Get<std::uint32_t>(), 4294967295u);
    EXPECT_EQ(row["Exact"].Get<double>(), 0.1);
    EXPECT_EQ(row["NoSuchHeader"].Text(), "7");  // column 0
    // A text cell asked for as an int gives nullopt, which keeps it apart from an empty int cell,
    // read below as 0.
    EXPECT_EQ(row["Name"].Get<std::int32_t>(), std::nullopt);
    const auto& empty = content[1];
    EXPECT_EQ(empty[0].Get<std::int32_t>(), 0);
    EXPECT_EQ(empty["Ok"].Get<bool>(), false);  // only "1" is true
    EXPECT_EQ(empty["Big"].Get<std::int64_t>(), 0);
    EXPECT_EQ(content.Headers().size(), 8u);
    EXPECT_EQ(content.Explanations()[1], "name");
}

// Row numbers in the messages count from 0 and include the three head rows, so the first data row
// is row 3.
TEST(CsvParserTest, ErrorsNameTheProblem) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"A\nvector9\nx\n1", "error type:vector9"},
        {"A\nint\nx\n1,2", "row 3 has 2 cells; the type row has 1"},
        {"A\nint\nx\nabc", "row 3, column 0: bad int value 'abc'"},
        {"A\nuint\nx\n-1", "row 3, column 0: bad uint value '-1'"},
        {"A\nRarity\nx\nSSR", "error type:Rarity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Enums belong to one parser. This one has none registered, so Rarity, which converts in
        // the test above, is an unknown type here.
        CsvParser parser;
        CsvContent content;
        std::string error;
        EXPECT_FALSE(parser.Parse(c.text, ',', content, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace QXGame
