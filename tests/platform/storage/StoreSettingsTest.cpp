// The settings view: its value encodings over the preference entries, and the name hook.
#include <gtest/gtest.h>

#include <map>

#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/SettingsStore.h"

namespace QXGame::Platform {
namespace {

// Runs a SettingsStore over a PreferenceStore on an in-memory disk and checks it from both sides:
// what a setter leaves in the preferences, and what a getter makes of an entry written there
// directly. Both objects look at the same entries, so a change through one shows at once in the
// other. The members are built in declaration order, and each needs the one before it. Googletest
// makes a new fixture for each test, so entries and hooks do not carry over.
class StoreSettingsTest : public ::testing::Test {
protected:
    std::shared_ptr<MemoryFileSystem> fs = std::make_shared<MemoryFileSystem>();
    PreferenceStore prefs{fs, "/data"};
    SettingsStore settings{prefs};
};

TEST_F(StoreSettingsTest, EverySettingIsThePreferenceEntryOfItsName) {
    settings.SetBool("Setting.MusicMuted", true);
    settings.SetBool("Setting.SoundMuted", false);
    settings.SetInt("KEY_LOGIN_NUM", 3);
    settings.SetFloat("volume", 0.75f);
    settings.SetString("Setting.Language", "English");
    // An object becomes one string entry of compact JSON. The default nlohmann object keeps its
    // keys sorted, so userLevel is written before userName although it is given second here, and
    // the null survives as null.
    settings.SetObject("UserProxy_Key", nlohmann::json{{"UserData", {{"userName", nullptr}, {"userLevel", 1}}}});

    EXPECT_EQ(prefs.TypeOfKey("Setting.MusicMuted"), PrefType::Int);
    // The default of -1 is neither encoding of a bool, so a missing entry cannot pass for a stored
    // 0 or 1.
    EXPECT_EQ(prefs.GetInt("Setting.MusicMuted", -1), 1);
    EXPECT_EQ(prefs.GetInt("Setting.SoundMuted", -1), 0);
    EXPECT_EQ(prefs.GetInt("KEY_LOGIN_NUM"), 3);
    EXPECT_EQ(prefs.GetFloat("volume"), 0.75f);
    EXPECT_EQ(prefs.GetString("Setting.Language"), "English");
    EXPECT_EQ(prefs.GetString("UserProxy_Key"), R"({"UserData":{"userLevel":1,"userName":null}})");

    EXPECT_TRUE(settings.GetBool("Setting.MusicMuted"));
    EXPECT_FALSE(settings.GetBool("Setting.SoundMuted", true));
    EXPECT_EQ(settings.GetObject("UserProxy_Key")->at("UserData").at("userLevel"), 1);
}

TEST_F(StoreSettingsTest, MissingOrMistypedSettingsReadAsTheDefault) {
    // These go in through prefs so that the entry's type and the getter asked for it can disagree.
    prefs.SetString("text", "not json {");
    prefs.SetInt("number", 5);
    prefs.SetFloat("half", 0.5f);

    EXPECT_TRUE(settings.GetBool("missing", true));
    EXPECT_TRUE(settings.GetBool("text", true));
    // A non-zero float is not a true bool: if 0.5 were converted, this would read true.
    EXPECT_FALSE(settings.GetBool("half", false));
    EXPECT_TRUE(settings.GetBool("number"));  // any non-zero int
    // Ints and floats do not convert into each other either: 0.5 does not read as 0, nor 5 as 5.0.
    EXPECT_EQ(settings.GetInt("half", -1), -1);
    EXPECT_EQ(settings.GetFloat("number", -1.0f), -1.0f);
    EXPECT_EQ(settings.GetString("number", "d"), "d");
    // Three different causes give the same empty result: text that does not parse, an entry that
    // is no string, and no entry.
    EXPECT_FALSE(settings.GetObject("text").has_value());
    EXPECT_FALSE(settings.GetObject("number").has_value());
    EXPECT_FALSE(settings.GetObject("missing").has_value());

    settings.SetObject("list", nlohmann::json::array({1, 2, 3}));
    EXPECT_EQ(settings.GetObject("list", std::vector<int>{}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(settings.GetObject("list", std::string("fallback")), "fallback");  // does not convert
    EXPECT_EQ(settings.GetObject("missing", 7), 7);
}

TEST_F(StoreSettingsTest, NameHookSeesEveryAccessWithItsDirection) {
    std::vector<std::pair<std::string, bool>> calls;
    settings.SetCheckSettingNameIsCorrectAction(
        [&](std::string_view name, bool isWrite) { calls.emplace_back(std::string(name), isWrite); });

    settings.SetBool("b", true);
    settings.SetInt("i", 1);
    settings.SetFloat("f", 1.0f);
    settings.SetString("s", "x");
    settings.SetObject("o", nlohmann::json::object());
    (void)settings.GetBool("b");
    (void)settings.GetInt("i");
    (void)settings.GetFloat("f");
    (void)settings.GetString("s");
    (void)settings.GetObject("o");
    (void)settings.GetObject("o", 0);
    (void)settings.HasSetting("h");
    settings.RemoveSetting("r");
    settings.RemoveAllSettings();
    settings.Save();

    // Removing a name is reported as a non-write, like the reads. RemoveAllSettings and Save
    // concern no single name and add no call, so the list ends with "r".
    const std::vector<std::pair<std::string, bool>> expected = {
        {"b", true},  {"i", true},  {"f", true},  {"s", true},  {"o", true},  {"b", false}, {"i", false},
        {"f", false}, {"s", false}, {"o", false}, {"o", false}, {"h", false}, {"r", false},
    };
    EXPECT_EQ(calls, expected);

    // The hook runs before the work: a write hook sees the store as it was.
    settings.SetCheckSettingNameIsCorrectAction([&](std::string_view name, bool) {
        // The lookup goes to prefs because settings.HasSetting would call this hook again from
        // inside itself.
        calls.emplace_back(prefs.HasKey(name) ? "present" : "absent", true);
    });
    calls.clear();
    settings.SetInt("fresh", 1);
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, bool>>{{"absent", true}}));

    settings.SetCheckSettingNameIsCorrectAction(nullptr);
    settings.SetInt("quiet", 1);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(StoreSettingsTest, SaveFlushesAndRemoveAllEmptiesTheStore) {
    settings.SetInt("a", 1);
    settings.SetString("b", "two");
    ASSERT_TRUE(settings.Save());
    // Save hands the store over; the durable form waits for it (and has nothing new to write).
    ASSERT_TRUE(settings.SaveDurably());
    {
        // A second store on the same disk knows only what was written there, not what the first
        // one holds in memory.
        PreferenceStore reopened(fs, "/data");
        SettingsStore view(reopened);
        EXPECT_EQ(view.GetInt("a"), 1);
        EXPECT_EQ(view.GetString("b"), "two");
    }
    settings.RemoveSetting("a");
    EXPECT_FALSE(settings.HasSetting("a"));
    settings.RemoveAllSettings();
    EXPECT_FALSE(settings.HasSetting("b"));
    ASSERT_TRUE(settings.SaveDurably());
    PreferenceStore reopened(fs, "/data");
    EXPECT_TRUE(reopened.GetAllKeys().empty());
}

}  // namespace
}  // namespace QXGame::Platform
