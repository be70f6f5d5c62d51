// The parameter bag a form is opened with.
#include <gtest/gtest.h>

#include <memory>

#include "platform/kernel/Log.h"
#include "ui/UGUIParams.h"

namespace QXGame {
namespace {

enum class Colour { None, Red, Blue };

TEST(FormParamsTest, FirstValueOfAKeyWins) {
    auto bag = UGUIParams::Create();
    bag->AddValue("Title", "first").AddValue("Title", std::string("second")).AddValue("Count", 3).AddValue("Count", 4);
    EXPECT_EQ(bag->GetStringParams("Title"), "first");
    EXPECT_EQ(bag->GetIntParams("Count"), 3);
    int calls = 0;
    bag->AddDelegage("Go", [&](const std::vector<std::any>&) { ++calls; });
    // Adding 100 shows which delegates ran: 1 means the first only, 100 the second only and 101
    // both.
    bag->AddDelegage("Go", [&](const std::vector<std::any>&) { calls += 100; });
    bag->GetDelegage("Go")({});
    EXPECT_EQ(calls, 1);
    // A missing key gives an empty function, which has to be tested before it is called.
    EXPECT_FALSE(bag->GetDelegage("Missing"));
}

// Reads match the stored type exactly: even the int 7, which would fit a long, is not converted.
TEST(FormParamsTest, TypedReadsOfOtherTypesGiveTheDefault) {
    auto bag = UGUIParams::Create();
    bag->AddValue("int", int32_t{7}).AddValue("long", int64_t{1} << 40).AddValue("text", "x").AddValue("colour", Colour::Blue);
    bag->AddValue("float", 1.5f).AddValue("bool", true);
    Platform::ScopedLogCapture capture;
    EXPECT_EQ(bag->GetIntParams("long"), 0);
    EXPECT_EQ(bag->GetLongParams("int"), 0);
    EXPECT_EQ(bag->GetIntParams("text"), 0);
    EXPECT_EQ(bag->GetEnumParams<Colour>("int"), Colour::None);
    // The four are long read as int, int as long, text as int and int as enum.
    EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 4) << "each wrong read is reported";
    EXPECT_TRUE(capture.Contains("'long'"));
    // Absent keys are simply the default, without a report.
    capture.Clear();
    EXPECT_EQ(bag->GetIntParams("nothing"), 0);
    EXPECT_EQ(bag->GetEnumParams<Colour>("nothing"), Colour::None);
    EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 0);
    // Text, float and bool quietly give their defaults.
    EXPECT_EQ(bag->GetStringParams("int"), "");
    EXPECT_EQ(bag->GetFloatParams("int"), 0.0f);
    EXPECT_FALSE(bag->GetBoolParams("int"));
    EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 0);
    // And the right types read back.
    EXPECT_EQ(bag->GetIntParams("int"), 7);
    EXPECT_EQ(bag->GetLongParams("long"), int64_t{1} << 40);
    EXPECT_EQ(bag->GetEnumParams<Colour>("colour"), Colour::Blue);
    EXPECT_EQ(bag->GetFloatParams("float"), 1.5f);
    EXPECT_TRUE(bag->GetBoolParams("bool"));
    EXPECT_TRUE(bag->HasKey("text"));
    // The object read is untyped: text comes back as non-null, an absent key as null.
    EXPECT_NE(bag->GetObjectParams("text"), nullptr);
    EXPECT_EQ(bag->GetObjectParams("nothing"), nullptr);
}

TEST(FormParamsTest, ReleaseDropsEverything) {
    bool called = false;
    // All three callbacks set one flag, so the check on called shows that releasing drops them
    // without running them.
    auto bag = UGUIParams::Create([&] { called = true; }, [&] { called = true; },
                                  [&](const std::string&) { called = true; });
    bag->AddValue("k", 1).AddDelegage("d", [](const std::vector<std::any>&) {});
    // Forms get their bag as a std::any, so the release takes one too. The any holds a copy of the
    // pointer, so bag can still be inspected afterwards.
    ReleaseUserDataParams(std::any(bag));
    EXPECT_TRUE(bag->IsReleased());
    EXPECT_FALSE(bag->OnOpenCallback || bag->OnCloseCallback || bag->OnClickCallback);
    EXPECT_TRUE(bag->ParamMaps.empty());
    EXPECT_TRUE(bag->ActionMaps.empty());
    EXPECT_FALSE(called);
    // Other user data is left alone.
    ReleaseUserDataParams(std::any(5));
    // User data that holds something other than a bag gives null, not an exception.
    EXPECT_EQ(UGUIParams::FromUserData(std::any(5)), nullptr);
}

}  // namespace
}  // namespace QXGame
