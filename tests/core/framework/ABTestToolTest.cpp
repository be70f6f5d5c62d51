// A/B groups: the draw table, remembering and storing the group, and forced groups.
#include <gtest/gtest.h>

#include "core/framework/ABTestTool.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/kernel/Random.h"
#include "core/framework/PreferenceTestFixture.h"

namespace QXGame {
namespace {

// The two weights add up to 50 while the tests draw from 0 to 99, so half of the range lies in no
// bucket and gives group 0.
ABTestGroup TwoBuckets() {
    ABTestGroup group;
    group.experimentID = "ABTestKey_Test";
    group.ABTestDataList = {{1, 20, "a fifth"}, {2, 30, "three tenths"}};
    group.content = "test experiment";
    return group;
}

using ABTestToolTest = PreferenceTestFixture;

TEST_F(ABTestToolTest, DrawnNumberPicksTheFirstBucketWhoseRunningSumIsAboveIt) {
    // Draws sit on both sides of each edge: 19 is below 20 and gives group 1, 20 is not but is
    // below 20 + 30 = 50 and gives group 2, and 50 is below neither sum, so it gives group 0.
    const std::pair<std::int32_t, std::int32_t> table[] = {{0, 1},  {19, 1}, {20, 2},
                                                           {49, 2}, {50, 0}, {99, 0}};
    for (const auto& [drawn, group] : table) {
        SCOPED_TRACE(drawn);
        // The store is cleared and a new tool built for each row, since a group kept from the row
        // before would be returned without a draw.
        prefs->DeleteAll();
        Platform::ScriptedRandom random;
        random.ExpectInt(0, 100, drawn);
        ABTestTool tool(random);
        tool.InitABTestGroup({TwoBuckets()});
        EXPECT_EQ(tool.GetExperimentGroup("ABTestKey_Test"), group);
        // The default of -1 tells a stored group 0 from a key that was not written, which matters
        // for the draws 50 and 99.
        EXPECT_EQ(prefs->GetInt("ABTestKey_Test", -1), group);
        EXPECT_TRUE(random.Done());
    }
}

TEST_F(ABTestToolTest, TheGroupIsDrawnOncePerDevice) {
    {
        Platform::ScriptedRandom random;
        // 25 is past the first sum of 20 and below the second of 50, hence group 2.
        random.ExpectInt(0, 100, 25);
        ABTestTool tool(random);
        tool.InitABTestGroup({TwoBuckets()});
        EXPECT_EQ(tool.GetExperimentGroup("ABTestKey_Test"), 2);
        // Remembered for the run even when the store changes under it.
        prefs->SetInt("ABTestKey_Test", 7);
        EXPECT_EQ(tool.GetExperimentGroup("ABTestKey_Test"), 2);
        // The 7 written above is replaced before the flush, or the next run would read 7 as its
        // group.
        prefs->SetInt("ABTestKey_Test", 2);
        ASSERT_TRUE(prefs->Flush());
    }
    // The next run reads the stored group and draws nothing (an empty script would throw).
    Reopen();
    Platform::ScriptedRandom none;
    ABTestTool tool(none);
    tool.InitABTestGroup({TwoBuckets()});
    EXPECT_EQ(tool.GetExperimentGroup("ABTestKey_Test"), 2);
}

TEST_F(ABTestToolTest, AForcedGroupWinsAndIsNotStored) {
    prefs->SetInt("ABTestKey_Test", 1);
    Platform::ScriptedRandom none;
    ABTestTool tool(none);
    tool.InitABTestGroup({TwoBuckets()});
    tool.ApplyExperimentGroup("ABTestKey_Test", 2);
    EXPECT_EQ(tool.GetExperimentGroup("ABTestKey_Test"), 2);
    // The store still holds 1, so the forced 2 lives in the tool alone.
    EXPECT_EQ(prefs->GetInt("ABTestKey_Test"), 1);
    EXPECT_EQ(*tool.GetABTestGroup("ABTestKey_Test")->ApplyExperimentGroup, 2);

    // A fresh experiment with a forced group draws nothing and stores nothing.
    prefs->DeleteAll();
    // A second tool is needed because the first one still carries its forced group 2.
    ABTestTool fresh(none);
    fresh.InitABTestGroup({TwoBuckets()});
    fresh.ApplyExperimentGroup("ABTestKey_Test", 0);
    EXPECT_EQ(fresh.GetExperimentGroup("ABTestKey_Test"), 0);
    EXPECT_FALSE(prefs->HasKey("ABTestKey_Test"));
}

TEST_F(ABTestToolTest, UnknownExperimentsAreControlGroupAndLogged) {
    Platform::ScriptedRandom none;
    ABTestTool tool(none);
    tool.InitABTestGroup({TwoBuckets()});
    // Forcing a group on an unknown name does not create the experiment. The log capture starts
    // after this call, so the error checked below comes from the lookup.
    tool.ApplyExperimentGroup("nope", 3);
    EXPECT_EQ(tool.GetABTestGroup("nope"), nullptr);
    Platform::ScopedLogCapture log;
    EXPECT_EQ(tool.GetExperimentGroup("nope"), 0);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "ABTestTool: unknown experiment 'nope'; using group 0"));
    EXPECT_FALSE(prefs->HasKey("nope"));
}

TEST_F(ABTestToolTest, WithoutARandomSourceOfItsOwnTheHostsIsUsed) {
    Platform::Host host;
    auto random = std::make_shared<Platform::ScriptedRandom>();
    random->ExpectInt(0, 100, 10);
    host.SetRandom(random);
    // The tool is built without a random source while the host with the scripted one is alive; the
    // drawn 10 is below 20 and gives group 1.
    ABTestTool tool;
    tool.InitABTestGroup({TwoBuckets()});
    EXPECT_EQ(tool.GetExperimentGroup("ABTestKey_Test"), 1);
    EXPECT_TRUE(random->Done());
}

}  // namespace
}  // namespace QXGame
