// The binary form of a table, byte for byte: what decodes, what fails the table, and that the
// writer produces exactly the bytes the reader expects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/TableTestUtil.h"
#include "tables/BinaryWriter.h"
#include "tables/DataRows.h"
#include "tables/TableCodec.h"

namespace QXGame {
namespace {

using TableTest::Hex;
using TableTest::StoreHarness;

// A GameItem row with Id 1 and every other column 0 or empty: 1 + 2 + 4 + 4 + 5 = 16 bytes.
constexpr std::string_view kGameItemRow1 = "10  01  00 00  00000000 00000000  00 00 00 00 00";

// One table file and what loading it must give. The bytes are hex text, decoded by Hex when the
// case runs; message is compared only when ok is false, so passing cases leave it empty.
struct DecodeCase {
    const char* name;
    const char* table;
    std::string bytes;
    bool ok;
    std::vector<std::int32_t> ids;  // rows in the table afterwards, in file order
    const char* message;            // fragment of the failure message
};

// Joins rows written as hex into one file. The space after each part adds no byte, since Hex
// accepts spaces: two 17-byte rows give 34 bytes.
std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (auto p : parts) {
        out += p;
        out += ' ';
    }
    return out;
}

// Loads each case into a fresh store, then checks both the completion and the rows left in the
// table, because a failure keeps the rows decoded before it.
TEST(BinaryFormatTest, DecodesOrFailsEachCaseAsTheFormatSays) {
    const std::string row1(kGameItemRow1);
    // Each row is a 7-bit length, then that many bytes. In the Id 300 case 11 means 17 bytes: two
    // for the id, as AC gives 44 and 02 gives 2 * 128, then the same 15 as in kGameItemRow1. An id
    // of -1 takes five bytes, hence 14, which is 20. The plain int32 counts are little-endian, so
    // 00000010 reads as 268435456.
    const DecodeCase cases[] = {
        {"zero bytes is an empty table", "GameItem", "", true, {}, ""},
        {"17-byte GameItem row", "GameItem", row1, true, {1}, ""},
        {"Id 300 is AC 02", "GameItem", "11 AC02 0000 00000000 00000000 0000000000", true, {300}, ""},
        {"Id -1 is FF FF FF FF 0F", "GameItem", "14 FFFFFFFF0F 0000 00000000 00000000 0000000000", true, {-1}, ""},
        {"surplus bytes in a row are skipped", "GameItem",
         Cat({"12 02 0000 00000000 00000000 0000000000 EEEE", row1}), true, {2, 1}, ""},
        {"file order is kept, not id order", "GameItem",
         Cat({"10 05 0000 00000000 00000000 0000000000", row1}), true, {5, 1}, ""},
        {"row window shorter than its columns", "GameItem", "0F 01 0000 00000000 00000000 00000000", false, {},
         "read past the end"},
        {"row length runs past the end of the file", "GameItem", "10 01 00", false, {}, "runs past the end of the file"},
        {"duplicate id fails the table; earlier rows stay", "GameItem", Cat({row1, row1}), false, {1},
         "duplicate row id 1"},
        {"fifth byte of a 7-bit int32 asks for a sixth", "GameItem",
         "14 FFFFFFFF8F 0000 00000000 00000000 0000000000", false, {}, "7 bit encoded int is invalid."},
        {"fifth byte gives only its low 4 bits", "GameItem", "14 FFFFFFFF7F 0000 00000000 00000000 0000000000", true,
         {-1}, ""},
        {"negative int32 array count", "GameItem", "10 01 0000 FFFFFFFF 00000000 0000000000", false, {},
         "negative element count -1"},
        {"int32 array count larger than the row", "GameItem", "10 01 0000 FFFFFF7F 00000000 0000000000", false, {},
         "element count 2147483647 is more than"},
        {"negative text length", "AnchorClickText", "06 01 FFFFFFFF0F", false, {}, "negative text length -1"},
        {"text length prefix of six bytes", "AnchorClickText", "07 01 808080808001", false, {},
         "7 bit encoded int is invalid."},
        {"text longer than the row", "AnchorClickText", "03 01 05 41", false, {}, "runs past the end"},
        {"item array count larger than the row", "LiveRewards", "05 01 00000010", false, {},
         "element count 268435456 is more than"},
        {"negative item list counts read as empty lists", "LiveRewards",
         "15 01 01000000 09000000 05000000 FFFFFFFF FFFFFFFF", true, {1}, ""},
        {"item text count larger than the row", "LiveRewards",
         "15 01 01000000 09000000 05000000 00000000 FFFFFF7F", false, {}, "cell text count 2147483647"},
        {"tenth byte of a 7-bit int64 asks for an eleventh", "UserLevel", "0E 01 01 FFFFFFFFFFFFFFFFFF81 00 00", false,
         {}, "7 bit encoded int is invalid."},
        {"row length itself malformed", "GameItem", "FFFFFFFF8F", false, {}, "bad row length"},
        {"7-bit int32 cut off by the end of its row", "GameItem", "02 01 AC", false, {},
         "column SourceByAD: read past the end of the data at byte 2"},
        {"7-bit int64 cut off by the end of its row", "UserLevel", "04 01 01 FFFF", false, {},
         "column ProfitToUnlock: read past the end of the data at byte 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHarness h;
        // Only the address of tag matters: the completion must carry the same pointer back.
        int tag = 0;
        std::string asset = std::string("Assets/GameAsset/DataTables/") + c.table + ".bytes";
        auto done = h.Load(c.table, asset, Hex(c.bytes), &tag);
        ASSERT_EQ(h.completions.size(), 1u);
        EXPECT_EQ(done.success, c.ok) << done.message;
        EXPECT_EQ(done.assetName, asset);
        EXPECT_EQ(done.userData, &tag);
        if (!c.ok) {
            EXPECT_NE(done.message.find(c.message), std::string::npos) << done.message;
        }

        std::vector<std::int32_t> ids;
        std::string table = c.table;
        if (table == "GameItem") {
            // The table is dereferenced after failed loads too, so it has to exist even when no
            // row was decoded; ids then stays empty.
            for (const auto& row : *h.store.GetDataTable<DRGameItem>()) ids.push_back(row.Id);
        } else if (table == "AnchorClickText") {
            for (const auto& row : *h.store.GetDataTable<DRAnchorClickText>()) ids.push_back(row.Id);
        } else if (table == "LiveRewards") {
            for (const auto& row : *h.store.GetDataTable<DRLiveRewards>()) ids.push_back(row.Id);
        } else {
            // Anything not named above is read as UserLevel, so a case for a further table needs
            // its own branch first.
            for (const auto& row : *h.store.GetDataTable<DRUserLevel>()) ids.push_back(row.Id);
        }
        // Compares order as well as content: the surplus-bytes case must give 2, then 1.
        EXPECT_EQ(ids, c.ids);
    }
}

// The case table only looks at ids; this looks inside the row. Its 21 bytes are the id, then five
// int32 values: one reward, type 9, count 5, and -1 for both list counts.
TEST(BinaryFormatTest, NegativeCellListCountsGiveEmptyListsAndTheRestOfTheCell) {
    StoreHarness h;
    auto done = h.Load("LiveRewards", "Assets/GameAsset/DataTables/LiveRewards.bytes",
                       Hex("15 01 01000000 09000000 05000000 FFFFFFFF FFFFFFFF"));
    ASSERT_TRUE(done.success) << done.message;
    const DRLiveRewards* row = h.store.GetDataTable<DRLiveRewards>()->GetDataRow(1);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->Rewards.size(), 1u);
    EXPECT_EQ(static_cast<int>(row->Rewards[0].GameItemType), 9);
    EXPECT_EQ(row->Rewards[0].Count, 5);
    EXPECT_TRUE(row->Rewards[0].CustomDataInt.empty());
    EXPECT_TRUE(row->Rewards[0].CustomDataString.empty());
}

// Checks the writer against fixed bytes as well as against the reader, since a matching mistake in
// both would pass a round trip.
TEST(BinaryFormatTest, WriterProducesTheGoldenBytes) {
    struct IntCase {
        std::int64_t value;
        bool wide;
        const char* hex;
    };
    // Seven bits per byte, lowest first, with the top bit set when more follow. INT32_MIN has only
    // bit 31 set, so four bytes of 80 cover bits 0 to 27 and 08 lands on bit 31. A negative value
    // takes five bytes in the narrow form and ten in the wide one, as its highest bit is set.
    const IntCase ints[] = {
        {0, false, "00"},
        {127, false, "7F"},
        {128, false, "80 01"},
        {300, false, "AC 02"},
        {-1, false, "FF FF FF FF 0F"},
        {INT32_MIN, false, "80 80 80 80 08"},
        {-1, true, "FF FF FF FF FF FF FF FF FF 01"},
        {INT64_MAX, true, "FF FF FF FF FF FF FF FF 7F"},
    };
    for (const auto& c : ints) {
        std::vector<std::uint8_t> out;
        ByteWriter w(out);
        if (c.wide) w.Write7BitInt64(c.value);
        else w.Write7BitInt32(static_cast<std::int32_t>(c.value));
        EXPECT_EQ(TableTest::ToHex(out), c.hex) << c.value;
        // And the reader takes the same bytes back to the same value.
        ByteReader r(out.data(), out.size());
        std::int64_t back = 0;
        if (c.wide) {
            ASSERT_TRUE(r.Read7BitInt64(back));
        } else {
            std::int32_t v = 0;
            ASSERT_TRUE(r.Read7BitInt32(v));
            back = v;
        }
        EXPECT_EQ(back, c.value);
        // Reading must use up exactly what was written; a byte left over would shift whatever
        // follows it in a row.
        EXPECT_TRUE(r.AtEnd());
    }

    std::vector<std::uint8_t> out, scratch;
    ByteWriter w(out);
    DRGameItem item;
    item.Id = 1;
    TableCodec::EncodeRow(w, item, scratch);
    // One length byte plus the 16 bytes of the row.
    EXPECT_EQ(out.size(), 17u);
    EXPECT_EQ(out, Hex(kGameItemRow1));

    DRAnchorClickText text;
    text.Id = 2;
    // The writer still refers to out, so clearing the vector is enough to start the next row.
    // scratch goes in again with whatever the first row left in it, and none of that may show up
    // in the bytes below.
    out.clear();
    TableCodec::EncodeRow(w, text, scratch);
    EXPECT_EQ(TableTest::ToHex(out), "02 02 00");  // an empty text is the single byte 00
}

}  // namespace
}  // namespace QXGame
