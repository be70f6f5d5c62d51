// The schema's shape and the text form of a table row: how cells read, what fails, and that the
// printer writes text that reads back the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tables/TableTestUtil.h"
#include "tables/DataRows.h"
#include "tables/TableCodec.h"
#include "tables/TableRegistry.h"

namespace QXGame {
namespace {

// Pins down the table schema and the text form of rows. Schema checks compare table order,
// ordinals and column signatures with fixed values. Row checks are lists of cases run by one
// helper, which parses a line, prints the row, and parses the print again to show that nothing was
// lost; for a bad line it checks where and why reading failed. The last tests cover values the
// printer must flag and whole text files read through the store.
std::string Signature(const TableInfo& t) {
    std::string s;
    // Each column adds a space after itself, so the expected strings end in one too.
    for (const auto& c : t.columns) s += std::string(c.name) + ":" + std::string(c.typeName) + " ";
    return s;
}

// A table's enum value is also its index in AllTables, and the tables are sorted by name. Adding a
// table therefore shifts the value of each one sorted after it, and the counts and fixed values
// below must change with it.
TEST(TableSchemaTest, FiftyFourTablesInOrdinalOrderWithTheirValues) {
    auto tables = AllTables();
    ASSERT_EQ(tables.size(), 54u);
    EXPECT_EQ(DataTableTypeCount, 54);
    for (std::size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(tables[i].type), i);
        if (i) {
            EXPECT_LT(tables[i - 1].name, tables[i].name);  // byte order: "UIForm" < "UnifyMission"
        }
        EXPECT_EQ(tables[i].columns.front().name, "Id");
    }
    EXPECT_EQ(static_cast<int>(DataTableType::AdMediationConfig), 0);
    EXPECT_EQ(static_cast<int>(DataTableType::GameItem), 17);
    EXPECT_EQ(static_cast<int>(DataTableType::UIForm), 48);
    EXPECT_EQ(static_cast<int>(DataTableType::UserLevel), 52);
    EXPECT_EQ(static_cast<int>(DataTableType::WeeklyFingerGuide), 53);
    EXPECT_EQ(DataTableTypeName(DataTableType::DacingStyleText), "DacingStyleText");
    EXPECT_EQ(DataTableAssetName("Anchor"), "Assets/GameAsset/DataTables/Anchor.bytes");
    EXPECT_EQ(FindTable("Nope"), nullptr);
}

// Names are compared letter by letter, so spellings such as FragmentCout and JsutShowCondition
// must stay as they are. Two tables that look alike can differ: FingerGuide has
// HigtLightTargetPath where WeeklyFingerGuide has HighLightTargetPath.
TEST(TableSchemaTest, ColumnsKeepTheirSpellingOrderAndTypes) {
    struct Expect {
        DataTableType type;
        const char* signature;
    };
    const Expect cases[] = {
        {DataTableType::AnchorCardChangetoFragment, "Id:int32 Rarity:int32 FragmentCout:int32 "},
        {DataTableType::AnchorCardRandom,
         "Id:int32 Random:int32 array GuaranteesNum:int32 ExpRange:int32 array Description:int32 array "
         "FragmentNum:int32 array "},
        {DataTableType::FingerGuide,
         "Id:int32 SceneName:text RootName:text HigtLightTargetPath:text ButtonPath:text Pivot:vector2 "},
        {DataTableType::WeeklyFingerGuide,
         "Id:int32 SceneName:text RootName:text HighLightTargetPath:text ButtonPath:text Pivot:vector2 "},
        {DataTableType::UnifyFunctionUnlock,
         "Id:int32 JsutShowCondition:text UnlockCondition:text IsFunctionUnlockGuide:bool LockTipsLocationKey:int32 "
         "FunctionName:text GuideId:int32 GameState:int32 UIFormType:int32 "},
        {DataTableType::Sound, "Id:int32 SoundGroup:text Volume:float Loop:bool "},
        {DataTableType::MainMission, "Id:int32 Mission:mission Group:int32 Rewards:item array "},
        {DataTableType::UserLevel, "Id:int32 Level:int32 ProfitToUnlock:int64 FansToUnlock:int64 StaffUpperLimit:int32 "},
        {DataTableType::GameItem,
         "Id:int32 SourceByAD:int32 OneDiamondValue:int32 SourceByFunction:int32 array GameItemTypes:int32 array "
         "NameLocationKey:int32 TipsLocationKey:int32 BelongFunctionType:int32 BackGroundType:int32 DataCount:int32 "},
    };
    for (const auto& c : cases) EXPECT_EQ(Signature(GetTable(c.type)), c.signature);
    EXPECT_EQ(GetTable(DataTableType::DacingStyleText).headerLine, "#|Id|Text");
}

struct RowCase {
    const char* line;
    // Decides what surplus fields do: a strict read fails on them, any other read ignores them.
    bool strict;
    bool ok;
    const char* canonical;  // the printer's line for a row that reads; "" when it fails
    // Counts characters from 1, not fields. In "|1|2|x3|" the bad cell starts at 6. A missing
    // field is reported just past the end of the line, so a line of 19 characters gives 20.
    int column;             // where the failure is reported
    const char* message;    // fragment of the failure
};

template <class Row>
void RunRowCases(std::initializer_list<RowCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Row row{};
        TableCodec::TextRowError error;
        bool ok = TableCodec::ParseRowText(c.line, row, c.strict, error);
        // An unexpected result returns from the helper, so the cases after it in the list are not
        // run.
        ASSERT_EQ(ok, c.ok) << error.message;
        if (ok) {
            std::string printed;
            std::vector<std::string> problems;
            EXPECT_TRUE(TableCodec::PrintRowText(row, printed, problems));
            EXPECT_EQ(printed, c.canonical);
            Row again{};
            // The second read is strict even when the first was not, because a printed line must
            // have exactly the right number of fields.
            ASSERT_TRUE(TableCodec::ParseRowText(printed, again, true, error));
            EXPECT_TRUE(TableCodec::RowsEqual(row, again));
        } else {
            EXPECT_EQ(error.column, c.column);
            // The parts are joined so that a fragment can span them: "OneDiamondValue int32" takes
            // the column name from one and the expected type from the next.
            std::string all = error.columnName + " " + error.expected + " " + error.message;
            EXPECT_NE(all.find(c.message), std::string::npos) << all;
        }
    }
}

// What stands before the first bar is dropped, so a line needs 11 fields for 10 columns. Quotes
// around a cell, spaces around numbers and a plus sign are accepted but not printed back. The
// range cases sit at the int32 limits: 2147483648 is one too many, while -2147483648 still fits.
TEST(TextFormTest, GameItemRows) {
    RunRowCases<DRGameItem>({
        {"|1|2|3|4,5|6|7|8|9|10|11", true, true, "|1|2|3|4,5|6|7|8|9|10|11", 0, ""},
        {"\"x\"|\"1\"|2|3|4|6|7|8|9|10|11", true, true, "|1|2|3|4|6|7|8|9|10|11", 0, ""},
        {"| 1 | +2 |-3|4 , 5|6|7|8|9|10|11", true, true, "|1|2|-3|4,5|6|7|8|9|10|11", 0, ""},
        {"|1|2|3|4|6|7|8|9|10|11|extra", false, true, "|1|2|3|4|6|7|8|9|10|11", 0, ""},
        {"|1|2|3|4|6|7|8|9|10|11|extra", true, false, "", 24, "only 10 columns"},
        {"|1|2|3|4|6|7|8|9|10", true, false, "", 20, "needs 11"},
        {"|1|2|3||6|7|8|9|10|11", true, false, "", 8, "at least one number"},
        {"|1|2|3|4,,5|6|7|8|9|10|11", true, false, "", 8, "element 2"},
        {"|1|2|x3|4|6|7|8|9|10|11", true, false, "", 6, "OneDiamondValue int32"},
        {"|1|2|2147483648|4|6|7|8|9|10|11", true, false, "", 6, "int32 range"},
        {"|1|2|-2147483648|4|6|7|8|9|10|11", true, true, "|1|2|-2147483648|4|6|7|8|9|10|11", 0, ""},
    });
}

// A reward list may be empty, unlike an int32 array, but a slash promises another item: "9,1/"
// fails at cell 2. The reported column is still the start of the whole field, 11 in that line.
TEST(TextFormTest, CellTypesOfOtherTables) {
    // Items and missions: spaces dropped, numbers to the int list, the rest to the text list.
    RunRowCases<DRMainMission>({
        {"|1|3,10,2,abc|4|9,1,3/ 4, 1, 3, gold ", true, true, "|1|3,10,2,abc|4|9,1,3/4,1,3,gold", 0, ""},
        {"|1|3,10|4|", true, true, "|1|3,10|4|", 0, ""},
        {"|1|3|4|9,1", true, false, "", 4, "Mission mission"},
        {"|1|3,10|4|9,1/", true, false, "", 11, "cell 2"},
        {"|1|3,10|4|x,1", true, false, "", 11, "type 'x'"},
    });
    // Text keeps its spaces, so " Sound Group " comes back unchanged. A bool reads in either case
    // and prints as True or False, and a float takes a point but no decimal comma.
    RunRowCases<DRSound>({
        {"|7|Music|0.75|TRUE", true, true, "|7|Music|0.75|True", 0, ""},
        {"|7| Sound Group |1e-1|false", true, true, "|7| Sound Group |0.1|False", 0, ""},
        {"|7|Music|0,75|True", true, false, "", 10, "Volume float"},
        {"|7|Music|1|yes", true, false, "", 12, "neither True nor False"},
    });
    RunRowCases<DRFingerGuide>({
        {"|1|UI|10003|A/B|C|0.5,-0.25", true, true, "|1|UI|10003|A/B|C|0.5,-0.25", 0, ""},
        {"|1|UI|10003|A/B|C|0.5", true, false, "", 19, "vector2"},
    });
    RunRowCases<DRUserLevel>({
        {"|1|2|9223372036854775807|-9223372036854775808|4", true, true,
         "|1|2|9223372036854775807|-9223372036854775808|4", 0, ""},
    });
}

// Such a row makes PrintRowText return false and name the reason in problems, so a caller must
// check the result before using the line.
TEST(TextFormTest, PrinterFlagsValuesTheTextFormCannotCarry) {
    struct Case {
        const char* name;
        DRMainMission row;
        const char* problem;
    };
    auto base = [] {
        DRMainMission r;
        r.Id = 1;
        r.Mission.MissionTarget = 1;
        return r;
    };
    std::vector<Case> cases;
    {
        auto r = base();
        // Numeric cells go to the int list on reading, so this "12" would come back in a different
        // list from the one it was printed from.
        r.Mission.CustomDataString = {"12"};
        cases.push_back({"text that reads back as a number", r, "would read back as a number"});
    }
    {
        auto r = base();
        r.Rewards.push_back({});
        r.Rewards[0].CustomDataString = {"two words"};
        cases.push_back({"text with a space", r, "cannot carry"});
    }
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line;
        std::vector<std::string> problems;
        EXPECT_FALSE(TableCodec::PrintRowText(c.row, line, problems));
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
    DRAnchor anchor;
    // The bar separates fields, so this name would read back as two. The printer carries on after
    // a problem and lists them all: 1 for the text and 3 for the arrays make 4.
    anchor.Name = "a|b";
    std::string line;
    std::vector<std::string> problems;
    EXPECT_FALSE(TableCodec::PrintRowText(anchor, line, problems));
    EXPECT_EQ(problems.size(), 4u);  // the text, then three empty int32 arrays
}

TEST(TextFormTest, LinesBreakAtCrLfCrAndLfAndSkipEmptyAndCommentLines) {
    std::vector<std::string> lines;
    // The literal is split after the byte order mark because a hex escape takes in all hex digits
    // that follow, and the letter a is one. The mark is not passed on, and "\r\n" counts as a
    // single break.
    TableCodec::ForEachLine("\xEF\xBB\xBF" "a\r\nb\rc\nd\n\ne", [&](std::string_view l, int) {
        lines.emplace_back(l);
        return true;
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));

    TableTest::StoreHarness h;
    // Mixes all three line ends. ForEachLine passes empty lines on, as shown above, so skipping
    // them and the # lines is left to the table reader.
    std::string text = "#|Id|ClickText\r\n\r\n|2|Hi there\r# a comment\n|1|\"quoted\"";
    auto done = h.Load("AnchorClickText", "Assets/GameAsset/DataTables/AnchorClickText.txt",
                       std::vector<std::uint8_t>(text.begin(), text.end()));
    ASSERT_TRUE(done.success) << done.message;
    auto rows = h.store.GetDataTable<DRAnchorClickText>()->GetAllDataRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->ClickText, "Hi there");
    EXPECT_EQ(rows[1]->ClickText, "quoted");

    // A file with no bytes is a valid table without rows, so this load succeeds.
    auto bad = h.Load("GameItem", "Assets/GameAsset/DataTables/GameItem.txt", TableTest::Hex(""));
    EXPECT_TRUE(bad.success);
    std::string broken = "|1|2|3|4|5\n";
    bad = h.Load("AnchorUpgrade", "Assets/GameAsset/DataTables/AnchorUpgrade.txt",
                 std::vector<std::uint8_t>(broken.begin(), broken.end()));
    EXPECT_TRUE(bad.success) << "extra fields are ignored by the game";
    // The loads in this test use different tables because the store refuses a second one of the
    // same type and name. The line number in the message counts from 1.
    broken = "|1|2|x\n";
    bad = h.Load("AnchorUpgradeReward", "Assets/GameAsset/DataTables/AnchorUpgradeReward.txt",
                 std::vector<std::uint8_t>(broken.begin(), broken.end()));
    EXPECT_FALSE(bad.success);
    EXPECT_NE(bad.message.find("line 1"), std::string::npos) << bad.message;
}

}  // namespace
}  // namespace QXGame
