// The typed preference helpers: defaults written on first read, booleans as 1/0, 64-bit and big
// integers as text, the add rules and objects as JSON.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/framework/PreferenceTestFixture.h"
#include "core/framework/PrefsUtils.h"
#include "platform/kernel/Log.h"

namespace QXGame {
namespace {

class PrefsUtilsTest : public PreferenceTestFixture {};

// The field name becomes the JSON key, as in {"opened":[3,1]}.
struct Tabs {
    std::vector<int32_t> opened;
    static auto JsonFields() { return std::make_tuple(JSON_FIELD(Tabs, opened)); }
};

TEST_F(PrefsUtilsTest, ReadersWithADefaultStoreItWhenTheKeyIsMissing) {
    EXPECT_EQ(PrefsUtils::GetInt("i", 4), 4);
    // Reading the raw store with a different fallback proves that the getter wrote its default: a
    // missing key would give -1 here, not 4.
    EXPECT_EQ(prefs->GetInt("i", -1), 4);
    EXPECT_EQ(PrefsUtils::GetFloat("f", 0.25f), 0.25f);
    EXPECT_EQ(prefs->GetFloat("f", -1.0f), 0.25f);
    EXPECT_EQ(PrefsUtils::GetString("s", "d"), "d");
    EXPECT_TRUE(prefs->HasKey("s"));
    EXPECT_TRUE(PrefsUtils::GetBool("b", true));
    EXPECT_EQ(prefs->GetInt("b", -1), 1);
    // The value is beyond the int32 range, and the store holds it as decimal text.
    EXPECT_EQ(PrefsUtils::GetLong("l", 9000000000), 9000000000);
    EXPECT_EQ(prefs->GetString("l"), "9000000000");
    // Present keys are read as they are.
    EXPECT_EQ(PrefsUtils::GetInt("i", 99), 4);
    EXPECT_EQ(PrefsUtils::GetLong("l", 1), 9000000000);
}

TEST_F(PrefsUtilsTest, BooleansReadTrueOnlyForOne) {
    // (stored int, read as)
    for (auto [stored, expected] : {std::pair{1, true}, std::pair{0, false}, std::pair{2, false}, std::pair{-1, false}}) {
        SCOPED_TRACE(stored);
        prefs->SetInt("b", stored);
        // The default is true, so a false for 2 or -1 must come from the stored number and not
        // from the fallback.
        EXPECT_EQ(PrefsUtils::GetBool("b", true), expected);
    }
    PrefsUtils::SetBool("b", true);
    EXPECT_EQ(prefs->GetInt("b", -1), 1);
}

// Adding to a missing key stores the default alone and returns false; the amount is added only to
// a key that exists. With amount 5 and default 10, the first call leaves 10 and the second leaves
// 15.
TEST_F(PrefsUtilsTest, AddRules) {
    EXPECT_FALSE(PrefsUtils::AddInt("n", 5, 10));
    EXPECT_EQ(prefs->GetInt("n"), 10);
    EXPECT_TRUE(PrefsUtils::AddInt("n", 5, 10));
    EXPECT_EQ(prefs->GetInt("n"), 15);
    EXPECT_FALSE(PrefsUtils::AddInt("none", 5, std::numeric_limits<int32_t>::min()));
    EXPECT_FALSE(prefs->HasKey("none"));  // the lowest int32 means "store nothing"
    prefs->SetInt("max", std::numeric_limits<int32_t>::max());
    // Addition wraps at the int32 limit instead of stopping there: the maximum plus 1 is read back
    // as the minimum.
    EXPECT_TRUE(PrefsUtils::AddInt("max", 1));
    EXPECT_EQ(prefs->GetInt("max"), std::numeric_limits<int32_t>::min());

    EXPECT_FALSE(PrefsUtils::AddLong("L", 5, 7));
    EXPECT_EQ(prefs->GetString("L"), "7");
    EXPECT_TRUE(PrefsUtils::AddLong("L", -10, 7));
    EXPECT_EQ(prefs->GetString("L"), "-3");
    // Empty text counts as missing for the long helper, so the default 2 is stored, not 2 + 5.
    prefs->SetString("L", "");
    EXPECT_FALSE(PrefsUtils::AddLong("L", 5, 2));
    EXPECT_EQ(prefs->GetString("L"), "2");

    // Twenty nines don't fit in 64 bits, and adding 1 carries through every digit to give a 1
    // followed by twenty zeros. The default 0 of the second call is ignored because the key exists
    // by then.
    const auto big = *BigInteger::Parse("99999999999999999999");
    EXPECT_FALSE(PrefsUtils::AddBigInteger("B", 1, big));
    EXPECT_TRUE(PrefsUtils::AddBigInteger("B", 1, 0));
    EXPECT_EQ(prefs->GetString("B"), "100000000000000000000");
    EXPECT_EQ(PrefsUtils::GetBigInteger("B").ToString(), "100000000000000000000");
}

// The pairs cover carries (999 + 1), borrows (1000 - 1), results that change sign, and normalised
// output: leading zeros and a plus sign disappear, and -0 prints as 0.
TEST_F(PrefsUtilsTest, BigIntegerArithmetic) {
    // (a, b, a + b)
    const char* cases[][3] = {
        {"0", "0", "0"},          {"-5", "5", "0"},        {"-5", "3", "-2"}, {"5", "-8", "-3"},
        {"999", "1", "1000"},     {"-999", "-1", "-1000"}, {"1000", "-1", "999"},
        {"00012", "+3", "15"},    {"-0", "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c[0]) + " + " + c[1]);
        auto a = BigInteger::Parse(c[0]);
        auto b = BigInteger::Parse(c[1]);
        // Stops the test before an empty parse result is dereferenced below.
        ASSERT_TRUE(a && b);
        EXPECT_EQ((*a + *b).ToString(), c[2]);
    }
    // After an optional sign the whole text must be digits, with at least one of them, so a lone
    // sign, a fraction, a trailing letter and a leading space are refused.
    for (const char* bad : {"", "-", "1.5", "12a", " 1"}) EXPECT_FALSE(BigInteger::Parse(bad)) << bad;
}

TEST_F(PrefsUtilsTest, UnreadableNumbersReadAsTheDefault) {
    prefs->SetString("l", "lots");
    Platform::ScopedLogCapture capture;
    // The key exists but its text is no number, so both readers fall back to the default passed
    // in, and a warning is logged.
    EXPECT_EQ(PrefsUtils::GetLong("l", 3), 3);
    EXPECT_EQ(PrefsUtils::GetBigInteger("l", 4).ToString(), "4");
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "not a number"));
}

TEST_F(PrefsUtilsTest, ObjectsAreStoredAsJson) {
    // Nothing is stored yet, so the result is empty, yet this read already creates the key, as the
    // next check shows.
    EXPECT_FALSE(PrefsUtils::GetObject<Tabs>("tabs"));
    EXPECT_EQ(prefs->GetString("tabs", "<missing>"), "");  // the absent key is stored as empty text
    PrefsUtils::SetObject("tabs", Tabs{{3, 1}});
    EXPECT_EQ(prefs->GetString("tabs"), R"({"opened":[3,1]})");
    // Array order survives the round trip: 3 stays ahead of 1.
    EXPECT_EQ(PrefsUtils::GetObject<Tabs>("tabs")->opened, (std::vector<int32_t>{3, 1}));
    EXPECT_TRUE(PrefsUtils::IsExist("tabs"));
    PrefsUtils::DeleteKey("tabs");
    EXPECT_FALSE(PrefsUtils::IsExist("tabs"));
}

}  // namespace
}  // namespace QXGame
