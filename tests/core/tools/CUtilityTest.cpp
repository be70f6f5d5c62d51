/*
 * Checks the CUtility helpers for 64-bit settings, image alpha, sprite ratio, random order and
 * choice, directions, clamping, colours and network state. Where a random result is pinned, a
 * scripted source states the range each draw must ask for and the value it returns, so the number
 * and order of draws are tested along with the outcome. The settings pointer and the network state
 * are statics shared by all tests, so whoever changes them puts them back; the test without a
 * settings store depends on that.
 */
#include "core/tools/CUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/framework/GameEntry.h"
#include "platform/kernel/Log.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SettingsStore.h"
#include "support/HostFixture.h"

namespace QXGame {
namespace {

using Platform::Color;
using Platform::LogLevel;
using Platform::ScopedLogCapture;
using Platform::ScriptedRandom;

// ---- 64-bit settings ----

class CUtilityLongTest : public ::testing::Test {
protected:
    // The three members are built in this order, each on the one before it, and destroyed in
    // reverse; changing the order would hand over something not yet built.
    std::shared_ptr<Platform::MemoryFileSystem> fs = std::make_shared<Platform::MemoryFileSystem>();
    Platform::PreferenceStore prefs{fs, "/data"};
    Platform::SettingsStore settings{prefs};
    void SetUp() override { GameEntry::Setting = &settings; }
    // Runs before the members are destroyed, so the static pointer does not outlive the store it
    // points to.
    void TearDown() override { GameEntry::Setting = nullptr; }
};

// The whole text must be one decimal number within the int64 range. A leading space, a trailing
// character or a value one past the limit gives the default, and never a partly read number. No
// valid row yields 77, so a fallback cannot be mistaken for a parsed value.
TEST_F(CUtilityLongTest, GetLongParsesDecimalTextOrFallsBack) {
    struct Case {
        const char* stored;  // nullptr: nothing stored
        int64_t expected;
    };
    const Case cases[] = {
        {nullptr, 77},
        {"12x", 77},
        {"-5", -5},
        {"", 77},
        {" 5", 77},
        {"5.0", 77},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", 77},  // one past the range
        {"0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        // Each row starts without the key, so the text of an earlier row cannot answer for the row
        // that stores nothing.
        settings.RemoveSetting("KEY_LOGIN_TIME");
        if (c.stored) settings.SetString("KEY_LOGIN_TIME", c.stored);
        EXPECT_EQ(CUtility::GetLong("KEY_LOGIN_TIME", 77), c.expected);
    }
    // An int entry under the name is not text: the default again.
    settings.SetInt("KEY_LOGIN_TIME", 5);
    EXPECT_EQ(CUtility::GetLong("KEY_LOGIN_TIME", 77), 77);
}

TEST_F(CUtilityLongTest, SetLongWritesDecimalTextWithoutFlushing) {
    // Clears the dirty flag first; otherwise the IsDirty() check below would prove nothing about
    // SetLong.
    ASSERT_TRUE(prefs.Flush());
    // 9007199254740993 is the first whole number a double cannot hold. A value passed through a
    // double would come back ending in 992.
    const int64_t big = (int64_t{1} << 53) + 1;
    CUtility::SetLong("KEY_ONLINE_TIME", big);
    EXPECT_EQ(settings.GetString("KEY_ONLINE_TIME"), "9007199254740993");
    EXPECT_EQ(CUtility::GetLong("KEY_ONLINE_TIME", 0), big);
    // Still dirty after the write, so saving to storage is left to the caller.
    EXPECT_TRUE(prefs.IsDirty());
    CUtility::SetLong("KEY_ONLINE_TIME", -42);
    EXPECT_EQ(settings.GetString("KEY_ONLINE_TIME"), "-42");
}

TEST(CUtilityLongNoStoreTest, WithoutASettingsStoreReadsDefaultAndWritesNothing) {
    // The test only means something while no store is set, so it stops here if an earlier test
    // left one behind.
    ASSERT_EQ(GameEntry::Setting, nullptr);
    ScopedLogCapture capture;
    EXPECT_EQ(CUtility::GetLong("KEY_LOGIN_NUM", 3), 3);
    CUtility::SetLong("KEY_LOGIN_NUM", 4);
    // One error from the read and one from the write: neither fails silently.
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
}

// ---- image and sprite ----

TEST(CUtilityImageTest, SetAlphaClampsAndKeepsTheTint) {
    Platform::Host host;
    auto* image = host.Scene().Create("Icon")->AddComponent<Platform::Image>();
    // The starting alpha of 0.9 matches none of the expected results, so a call that did nothing
    // would be noticed.
    image->SetColor({0.2f, 0.4f, 0.6f, 0.9f});
    const std::pair<float, float> cases[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& [in, out] : cases) {
        CUtility::SetAlpha(*image, in);
        EXPECT_EQ(image->GetColor(), (Color{0.2f, 0.4f, 0.6f, out})) << in;
        EXPECT_EQ(CUtility::GetAlpha(*image), out);
    }
}

TEST(CUtilityImageTest, AspectRatioOfTheSpriteRect) {
    // The rectangle is x, y, width, height: true gives height over width, 50 / 200, and false the
    // inverse, 200 / 50. The position 10, 20 must not enter into it.
    Platform::Sprite sprite{"Banner", {10, 20, 200, 50}};
    EXPECT_FLOAT_EQ(CUtility::GetAspectRatio(sprite, true), 0.25f);
    EXPECT_FLOAT_EQ(CUtility::GetAspectRatio(sprite, false), 4.0f);
}

// ---- random helpers ----

class CUtilityRandomTest : public Testing::HostFixture {
protected:
    std::shared_ptr<ScriptedRandom> script = std::make_shared<ScriptedRandom>();
    void SetUp() override {
        // The base set-up comes first, because the next line already uses the host.
        HostFixture::SetUp();
        GetHost().SetRandom(script);
    }
};

TEST_F(CUtilityRandomTest, RandomSortListInsertsEachItemAtADrawnPosition) {
    const std::vector<int> input{1, 2, 3, 4};
    // Passed in explicitly, so the fixture's own script plays no part. The range grows with the
    // list: the k-th item has k possible places, from the front to the very end.
    ScriptedRandom draws;
    // Positions over the growing list: [1] -> [2,1] -> [2,1,3] -> [2,4,1,3].
    draws.ExpectInt(0, 1, 0).ExpectInt(0, 2, 0).ExpectInt(0, 3, 2).ExpectInt(0, 4, 1);
    EXPECT_EQ(CUtility::RandomSortList(input, draws), (std::vector<int>{2, 4, 1, 3}));
    EXPECT_TRUE(draws.Done());
}

TEST_F(CUtilityRandomTest, RandomSortListIsSeededFromTheInjectedClockNotTheSharedRandom) {
    std::vector<int> input(20);
    for (int i = 0; i < 20; ++i) input[static_cast<size_t>(i)] = i;
    // The shared random source is an empty script: any draw from it would throw.
    const auto first = CUtility::RandomSortList(input);
    // No frame is stepped between the two calls, so both read the same clock value and use the
    // same seed.
    const auto again = CUtility::RandomSortList(input);
    EXPECT_EQ(first, again);  // same clock reading, same order
    auto sorted = first;
    std::sort(sorted.begin(), sorted.end());
    // Equal once sorted: no item was lost or doubled on the way.
    EXPECT_EQ(sorted, input);
    EXPECT_NE(first, input);
    EXPECT_EQ(input[0], 0);  // the input is left as it was
    // A host started at the same instant replays it; the seed is the clock's reading.
    EXPECT_EQ(CUtility::RandomSortSeed(), static_cast<uint64_t>(GetHost().NowUnixMs()));
    // Moves the host clock on, to show that the seed is read anew on each call and not kept from
    // the first.
    StepFrames(10);
    EXPECT_EQ(CUtility::RandomSortSeed(), static_cast<uint64_t>(GetHost().NowUnixMs()));
    EXPECT_TRUE(script->Done());
}

TEST_F(CUtilityRandomTest, RandomFromListLogsMissingAndEmptyLists) {
    ScopedLogCapture capture;
    // The item type is written out because nullptr cannot supply it. With nothing to choose from,
    // the result is the type's default value: 0 here and an empty string below.
    EXPECT_EQ(CUtility::Math::RandomFromList<int>(nullptr), 0);
    std::vector<std::string> empty;
    EXPECT_EQ(CUtility::Math::RandomFromList(empty), "");
    // Fatal on purpose, since the next lines index into the captured list.
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(capture.Lines()[0].text, "RandomFromList pools is null;");
    EXPECT_EQ(capture.Lines()[1].text, "RandomFromList pools is empty;");
}

TEST_F(CUtilityRandomTest, RandomFromListDrawsOnlyWithTwoOrMoreItems) {
    EXPECT_EQ(CUtility::Math::RandomFromList(std::vector<int>{9}), 9);  // no draw scripted
    // The arguments are lower bound, upper bound (not included) and the value to return: a draw
    // from 0 to 2 that gives index 2, the item 6.
    script->ExpectInt(0, 3, 2);
    EXPECT_EQ(CUtility::Math::RandomFromList(std::vector<int>{4, 5, 6}), 6);
    EXPECT_TRUE(script->Done());
}

// Each index draws from the full range 0 to 3, not from the items still left, and may draw itself,
// as the last one does. A list of n items thus uses exactly n draws.
TEST_F(CUtilityRandomTest, ShuffleSwapsEveryIndexWithOneDrawnOverTheWholeList) {
    std::vector<char> list{'a', 'b', 'c', 'd'};
    // i=0<->2: c b a d; i=1<->3: c d a b; i=2<->0: a d c b; i=3<->3: a d c b.
    script->ExpectInt(0, 4, 2).ExpectInt(0, 4, 3).ExpectInt(0, 4, 0).ExpectInt(0, 4, 3);
    CUtility::Math::ShuffleList(list);
    EXPECT_EQ(list, (std::vector<char>{'a', 'd', 'c', 'b'}));
    EXPECT_TRUE(script->Done());
}

TEST_F(CUtilityRandomTest, RandomChooseTakesTheHeadOfTheShuffledInput) {
    // Step by step: 3 2 1 4 5, then 2 3 1 4 5, 2 3 5 4 1, 2 3 5 1 4 and at last 2 4 5 1 3, of
    // which the first three are taken.
    std::vector<int> list{1, 2, 3, 4, 5};
    // Swaps 0<->2, 1<->0, 2<->4, 3<->4, 4<->1.
    script->ExpectInt(0, 5, 2).ExpectInt(0, 5, 0).ExpectInt(0, 5, 4).ExpectInt(0, 5, 4).ExpectInt(0, 5, 1);
    auto chosen = CUtility::Math::RandomChoose(list, 3);
    EXPECT_EQ(list, (std::vector<int>{2, 4, 5, 1, 3}));  // the input itself was shuffled
    EXPECT_EQ(chosen, (std::vector<int>{2, 4, 5}));

    // Asking for more than there are, or for a negative count.
    std::vector<int> two{7, 8};
    // Swaps 0<->1, then 1<->1. The count of 5 is cut to the two items there are.
    script->ExpectInt(0, 2, 1).ExpectInt(0, 2, 1);
    EXPECT_EQ(CUtility::Math::RandomChoose(two, 5), (std::vector<int>{8, 7}));
    // The shuffle still runs and uses its two draws although nothing will be taken, so a negative
    // count also reorders the input.
    script->ExpectInt(0, 2, 0).ExpectInt(0, 2, 0);
    EXPECT_TRUE(CUtility::Math::RandomChoose(two, -1).empty());
    EXPECT_TRUE(script->Done());
}

// ---- directions, clamp, colours, network ----

TEST(CUtilityMathTest, DirectionSectors) {
    using D = Direction;
    // Each sector includes its lower bound and excludes its upper one: 22.4 is Right, 22.5 is
    // UpRight. They are not equally wide. Left spans 90 degrees, from 135 through 180 to just
    // under -135, while UpLeft and DownLeft have only 22.5 each; the other five have 45.
    const std::pair<float, D> cases[] = {
        {150.0f, D::Left},       {-120.0f, D::DownLeft},   {-22.5f, D::Right},     {0.0f, D::Right},
        {22.4f, D::Right},       {22.5f, D::UpRight},      {67.5f, D::Up},         {112.5f, D::UpLeft},
        {134.9f, D::UpLeft},     {135.0f, D::Left},        {180.0f, D::Left},      {-180.0f, D::Left},
        {-135.0f, D::DownLeft},  {-135.1f, D::Left},       {-112.5f, D::Down},     {-67.6f, D::Down},
        {-67.5f, D::DownRight},  {-22.6f, D::DownRight},
    };
    for (const auto& [angle, dir] : cases)
        EXPECT_EQ(CUtility::Math::DirectionOfAngle(angle), dir) << angle;
}

TEST(CUtilityMathTest, AngleAndDirectionBetweenPoints) {
    using Platform::Vec2;
    // The angle is that of the second point seen from the first, in degrees, counter-clockwise
    // from the positive x axis and negative below it.
    EXPECT_FLOAT_EQ(CUtility::Math::Angle({1, 1}, {2, 2}), 45.0f);
    EXPECT_FLOAT_EQ(CUtility::Math::Angle({0, 0}, {-1, 0}), 180.0f);
    EXPECT_FLOAT_EQ(CUtility::Math::Angle({0, 0}, {0, -3}), -90.0f);
    EXPECT_EQ(CUtility::Math::GetDirection({0, 0}, {0, 5}), Direction::Up);
    EXPECT_EQ(CUtility::Math::GetDirection({0, 0}, {-1, 0}), Direction::Left);
    // The difference is (1, -1), an angle of -45, which lies between -67.5 and -22.5.
    EXPECT_EQ(CUtility::Math::GetDirection({3, 3}, {4, 2}), Direction::DownRight);
    EXPECT_EQ(CUtility::Math::GetDirection({0, 0}, {-1, 1}), Direction::Left);  // 135 is past up-left
}

TEST(CUtilityMathTest, ClampComparesWithLessThan) {
    EXPECT_EQ(CUtility::Math::Clamp(5, 1, 10), 5);
    EXPECT_EQ(CUtility::Math::Clamp(-1, 1, 10), 1);
    EXPECT_EQ(CUtility::Math::Clamp(11, 1, 10), 10);
    EXPECT_EQ(CUtility::Math::Clamp(10, 1, 10), 10);
    // Strings work as well, since only an ordering is needed: "m" comes after "k" and is cut to
    // it.
    EXPECT_EQ(CUtility::Math::Clamp(std::string("m"), std::string("b"), std::string("k")), "k");
}

TEST(CUtilityColorTest, ParseHtmlString) {
    struct Case {
        const char* text;
        Color expected;
    };
    // In the short forms each digit is doubled, so #f80 means ff 88 00. Without alpha digits the
    // colour is opaque, and names are matched regardless of case. Text that cannot be read gives
    // all zeros, which differs from black by its alpha of 0.
    const Case cases[] = {
        {"#ff0000", {1, 0, 0, 1}},
        {"#2ECC71", {0x2e / 255.0f, 0xcc / 255.0f, 0x71 / 255.0f, 1}},
        {"#00ff0080", {0, 1, 0, 0x80 / 255.0f}},
        {"#f80", {1, 0x88 / 255.0f, 0, 1}},
        {"#f808", {1, 0x88 / 255.0f, 0, 0x88 / 255.0f}},
        {"red", {1, 0, 0, 1}},
        {"White", {1, 1, 1, 1}},
        {"2ecc71", {0, 0, 0, 0}},  // hexadecimal needs the hash sign
        {"#12345", {0, 0, 0, 0}},
        {"#ggg", {0, 0, 0, 0}},
        {"#", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"notacolour", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(CUtility::ColorUtils::ParseHtmlString(c.text), c.expected) << c.text;
}

TEST(CUtilityToolsTest, HasNetworkUnlessNotReachable) {
    using Platform::NetworkReachability;
    using Platform::NetworkStatus;
    // The value is static, so it is kept here and restored at the end. The checks are EXPECT and
    // not ASSERT, so a failure still reaches the restoring line.
    const auto saved = NetworkStatus::Reachability;
    // Mobile data counts as a network just as well; only NotReachable gives false.
    NetworkStatus::Reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
    EXPECT_TRUE(CUtility::Tools::HasNetwork());
    NetworkStatus::Reachability = NetworkReachability::NotReachable;
    EXPECT_FALSE(CUtility::Tools::HasNetwork());
    NetworkStatus::Reachability = saved;
}

}  // namespace
}  // namespace QXGame
