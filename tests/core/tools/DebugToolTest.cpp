/*
 * Exercises DebugTool by capturing the log and comparing the level and text of each line. To be
 * written, a message needs the switch of its level on, a tag that is not ignored and a known type;
 * otherwise it leaves no line and its content function is not called. The switches are static
 * members shared by the whole process, so the fixture resets them around each test. LogString is
 * checked on its own, since it returns the colour markup that the captured lines lack.
 */
#include "core/tools/DebugTool.h"

#include <gtest/gtest.h>

#include "core/tools/LogKey.h"
#include "platform/kernel/Log.h"

namespace QXGame {
namespace {

using Platform::LogLevel;
using Platform::ScopedLogCapture;

// The switches are process-wide; every test starts from the launch-time "all on" state.
class DebugToolTest : public ::testing::Test {
protected:
    void SetUp() override { SetAll(true); }
    // Restores the switches even after a failed assertion, so that later tests in the same process
    // do not inherit one left off.
    void TearDown() override { SetAll(true); }
    static void SetAll(bool on) {
        DebugTool::EnableLog = on;
        DebugTool::EnableWarning = on;
        DebugTool::EnableError = on;
    }
};

TEST_F(DebugToolTest, LinesGoToTheMatchingLevelUncoloured) {
    ScopedLogCapture capture;
    DebugTool::Log(LogKey::SoundTag, [] { return "play"; }, "2ecc71");
    DebugTool::Warning("UIPopUpManagerTag", [] { return "queue full"; }, "e74c3c");
    DebugTool::Error("ChangeGameStateTag", [] { return std::string("no state"); });
    DebugTool::Log(DebugTool::LogType::Warning, "LiveManagerTag", [] { return "w"; });
    // The indexing below needs all four lines, so a wrong count has to end the test here.
    ASSERT_EQ(capture.Lines().size(), 4u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Info);
    EXPECT_EQ(capture.Lines()[0].text, "SoundTag_Log:play");
    EXPECT_EQ(capture.Lines()[1].level, LogLevel::Warning);
    EXPECT_EQ(capture.Lines()[1].text, "UIPopUpManagerTag_Log:queue full");
    EXPECT_EQ(capture.Lines()[2].level, LogLevel::Error);
    EXPECT_EQ(capture.Lines()[2].text, "ChangeGameStateTag_Log:no state");
    EXPECT_EQ(capture.Lines()[3].level, LogLevel::Warning);
    EXPECT_EQ(capture.Lines()[3].text, "LiveManagerTag_Log:w");
}

TEST_F(DebugToolTest, EachSwitchSilencesOnlyItsLevelWithoutBuildingTheText) {
    struct Case {
        bool* sw;
        DebugTool::LogType off;
    };
    const Case cases[] = {
        {&DebugTool::EnableLog, DebugTool::LogType::Log},
        {&DebugTool::EnableWarning, DebugTool::LogType::Warning},
        {&DebugTool::EnableError, DebugTool::LogType::Error},
    };
    for (const auto& c : cases) {
        SetAll(true);
        *c.sw = false;
        // A fresh capture for each case keeps the count of 2 below to this one pass over the three
        // types.
        ScopedLogCapture capture;
        int built = 0;
        auto content = [&built] {
            ++built;
            return std::string("x");
        };
        for (auto type : {DebugTool::LogType::Log, DebugTool::LogType::Warning, DebugTool::LogType::Error})
            DebugTool::Log(type, "GuideManagerTag", content);
        SCOPED_TRACE(static_cast<int>(c.off));
        EXPECT_EQ(built, 2);  // the silenced level never calls the content function
        EXPECT_EQ(capture.Lines().size(), 2u);
        // Comparing through int relies on LogLevel and LogType giving the same number to the same
        // severity.
        for (const auto& line : capture.Lines())
            EXPECT_NE(static_cast<int>(line.level), static_cast<int>(c.off));
    }
}

TEST_F(DebugToolTest, IgnoredTagsAndUnknownTypesWriteNothing) {
    ScopedLogCapture capture;
    int built = 0;
    auto content = [&built] {
        ++built;
        return std::string("x");
    };
    // The marker "_Ignore" mutes a tag whether it stands at the end, the start or in the middle.
    for (const char* tag : {"SoundTag_Ignore", "_IgnoreSound", "Sound_Ignore_Tag"}) {
        DebugTool::Log(tag, content);
        DebugTool::Warning(tag, content);
        DebugTool::Error(tag, content);
    }
    // The switches are on and the tag is a normal one, so the type value alone must stop these two
    // calls.
    DebugTool::Log(static_cast<DebugTool::LogType>(3), "SoundTag", content);
    DebugTool::Log(static_cast<DebugTool::LogType>(-1), "SoundTag", content);
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(built, 0);
}

TEST_F(DebugToolTest, LogStringFormats) {
    auto play = [] { return std::string("play"); };
    EXPECT_EQ(DebugTool::LogString("SoundTag", play, "2ecc71"), "SoundTag_Log:<color=#2ecc71>play</color>");
    EXPECT_EQ(DebugTool::LogString("SoundTag", play), "SoundTag_Log:play");
    // A null content function counts as empty text; a given colour still puts its markup around
    // it.
    EXPECT_EQ(DebugTool::LogString("SoundTag", nullptr), "SoundTag_Log:");
    EXPECT_EQ(DebugTool::LogString("SoundTag", nullptr, "70a1ff"), "SoundTag_Log:<color=#70a1ff></color>");
}

TEST_F(DebugToolTest, MissingContentFunctionStillWritesTheTag) {
    ScopedLogCapture capture;
    DebugTool::Log("PlotTag", nullptr);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].text, "PlotTag_Log:");
}

}  // namespace
}  // namespace QXGame
