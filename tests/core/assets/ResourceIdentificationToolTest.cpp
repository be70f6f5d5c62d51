/*
 * Checks the table that maps asset ids to paths: reading it from XML, looking ids up, and what
 * remains after a bad entry. The table is a single shared instance, so it is disposed around each
 * test and again before each case of the table-driven ones. Reading returns whether the whole
 * document was accepted, while lookups answer an empty string plus an error line when they find
 * nothing.
 */
#include "core/assets/ResourceIdentificationTool.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/assets/ResourceIdentificationType.h"
#include "platform/kernel/Log.h"
#include "platform/resources/ResourceAsset.h"

namespace QXGame {
namespace {

using Platform::LogLevel;
using Platform::ScopedLogCapture;

class ResourceIdentificationToolTest : public ::testing::Test {
protected:
    void SetUp() override { ResourceIdentificationTool::Dispose(); }
    void TearDown() override { ResourceIdentificationTool::Dispose(); }
    // Fetches the instance on every call, so no test keeps a reference across a Dispose.
    ResourceIdentificationTool& Tool() { return ResourceIdentificationTool::Instance(); }
};

// One document and the full set of entries it should leave in the table.
struct ReadCase {
    const char* name;
    const char* xml;
    std::vector<std::pair<int32_t, std::string>> expected;
};

// Ids may carry a sign and surrounding white space, so "  +10003 " reads as 10003, and both ends
// of the int32 range are accepted. Resource elements count at any depth and under any root name.
TEST_F(ResourceIdentificationToolTest, ReadsEveryResourceElementInDocumentOrder) {
    const std::vector<ReadCase> cases = {
        {"later duplicate wins",
         R"(<Root><Resource AssetID="10008" AssetPath="Assets/A.prefab"/>)"
         R"(<Resource AssetID="10008" AssetPath="Assets/B.prefab"/></Root>)",
         {{10008, "Assets/B.prefab"}}},
        {"nested elements count, other elements do not",
         R"(<Any><Group><Deeper><Resource AssetID="30002" AssetPath="Assets/Deep.prefab"/></Deeper></Group>)"
         R"(<Other AssetID="1" AssetPath="Assets/No.prefab"/><Resource AssetID="82000" AssetPath="Assets/Click.wav">)"
         R"(ignored content</Resource></Any>)",
         {{30002, "Assets/Deep.prefab"}, {82000, "Assets/Click.wav"}}},
        {"sign and white space around the id, extra attributes",
         R"(<R><Resource Note="x" AssetID="  +10003 " AssetPath="Assets/Launch.prefab"/>)"
         R"(<Resource AssetID="-5" AssetPath="Assets/Negative.txt"/></R>)",
         {{10003, "Assets/Launch.prefab"}, {-5, "Assets/Negative.txt"}}},
        {"int32 bounds", R"(<R><Resource AssetID="2147483647" AssetPath="Assets/Max"/><Resource AssetID="-2147483648" AssetPath="Assets/Min"/></R>)",
         {{INT32_MAX, "Assets/Max"}, {INT32_MIN, "Assets/Min"}}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceIdentificationTool::Dispose();
        ScopedLogCapture log;
        EXPECT_TRUE(Tool().InitResourceIdentificationInfos(std::string_view(c.xml)));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        // The size check catches what the lookups below cannot: an entry wrongly taken from the
        // Other element, or a duplicate id stored twice instead of replaced.
        EXPECT_EQ(Tool().Count(), c.expected.size());
        for (const auto& [id, path] : c.expected) EXPECT_EQ(Tool().GetAssetPathById(id), path) << id;
    }
}

// Covers the overload that takes a loaded text asset, and a lookup through the enum, whose
// ShopUI10008 member must convert to 10008.
TEST_F(ResourceIdentificationToolTest, ReadsFromATextAsset) {
    Platform::TextAsset asset("Assets/GameAsset/Configs/ResourcesIdentification.xml",
                              R"(<Resources><Resource AssetID="10008" AssetPath="Assets/GameAsset/UI/Shop.prefab"/></Resources>)");
    ASSERT_TRUE(Tool().InitResourceIdentificationInfos(asset));
    EXPECT_EQ(Tool().GetAssetPathById(ToAssetId(ResourceIdentificationType::ShopUI10008)), "Assets/GameAsset/UI/Shop.prefab");
}

// An unread table has its own message, distinct from that for an unknown id, so the log tells a
// missed initialisation from a missing entry.
TEST_F(ResourceIdentificationToolTest, LookupBeforeTheTableIsReadSaysNotInitialised) {
    ScopedLogCapture log;
    EXPECT_EQ(Tool().GetAssetPathById(10008), "");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, "工具没有初始化");
}

TEST_F(ResourceIdentificationToolTest, UnknownIdIsAnErrorWithTheId) {
    ASSERT_TRUE(Tool().InitResourceIdentificationInfos(std::string_view(R"(<R><Resource AssetID="1" AssetPath="Assets/A"/></R>)")));
    // Capturing starts after the table is read, so the single expected line can only come from the
    // lookup.
    ScopedLogCapture log;
    EXPECT_EQ(Tool().GetAssetPathById(10666), "");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, "预制体不存在: 10666");
}

// The error is matched by a fragment; keptEntries is the number of entries read before the bad
// one.
struct MalformedCase {
    const char* name;
    const char* xml;
    const char* errorFragment;
    size_t keptEntries;
};

// Entries are numbered from 1 in the messages. In "missing id" entry 1 is stored, entry 2 stops
// the reading and entry 3 is never reached although it is well formed, so 1 is kept. "not XML"
// lacks its closing tag: the document fails to parse as a whole, so even its complete first entry
// is not stored.
TEST_F(ResourceIdentificationToolTest, MalformedEntryStopsTheReadingAndKeepsEarlierEntries) {
    const std::vector<MalformedCase> cases = {
        {"missing id", R"(<R><Resource AssetID="1" AssetPath="Assets/A"/><Resource AssetPath="Assets/B"/><Resource AssetID="3" AssetPath="Assets/C"/></R>)",
         "entry 2 lacks AssetID", 1},
        {"missing path", R"(<R><Resource AssetID="1"/></R>)", "entry 1 lacks AssetPath", 0},
        {"not decimal", R"(<R><Resource AssetID="1" AssetPath="Assets/A"/><Resource AssetID="0x10" AssetPath="Assets/B"/></R>)",
         "'0x10'", 1},
        {"trailing garbage", R"(<R><Resource AssetID="12a" AssetPath="Assets/A"/></R>)", "'12a'", 0},
        {"above int32", R"(<R><Resource AssetID="2147483648" AssetPath="Assets/A"/></R>)", "'2147483648'", 0},
        {"empty id", R"(<R><Resource AssetID=" " AssetPath="Assets/A"/></R>)", "not a decimal int32", 0},
        {"not XML", R"(<R><Resource AssetID="1" AssetPath="Assets/A"/>)", "does not parse", 0},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceIdentificationTool::Dispose();
        ScopedLogCapture log;
        EXPECT_FALSE(Tool().InitResourceIdentificationInfos(std::string_view(c.xml)));
        // Exactly one error, because reading stops at the first bad entry instead of reporting
        // each one.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.errorFragment)) << (log.Lines().empty() ? "" : log.Lines()[0].text);
        EXPECT_EQ(Tool().Count(), c.keptEntries);
        // In the cases that keep an entry, it is the one with id 1, and it must still resolve even
        // though the reading returned false.
        if (c.keptEntries == 1) {
            EXPECT_EQ(Tool().GetAssetPathById(1), "Assets/A");
        }
    }
}

}  // namespace
}  // namespace QXGame
