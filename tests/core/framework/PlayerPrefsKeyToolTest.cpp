// The known-key list and the settings hook that feeds it.
#include <gtest/gtest.h>

#include "core/framework/PlayerPrefsExtension.h"
#include "platform/kernel/Log.h"
#include "core/framework/PreferenceTestFixture.h"

namespace QXGame {
namespace {

using PlayerPrefsKeyToolTest = PreferenceTestFixture;

// Only writes reach the list, because the fixture's hook passes a name to AddKey just when isWrite
// is set. The two reads and the removal therefore leave no entry, and the second write of "b"
// neither repeats it nor moves it.
TEST_F(PlayerPrefsKeyToolTest, WrittenSettingsAreListedOnceInOrderOfFirstWrite) {
    settings->SetInt("b", 1);
    settings->SetString("a", "x");
    settings->SetInt("b", 2);
    (void)settings->GetInt("read-only");
    (void)settings->HasSetting("asked");
    settings->RemoveSetting("removed");
    // Storing the list after "b" records the list's own key as well, which is why that key stands
    // second, ahead of "a".
    EXPECT_EQ(PlayerPrefsKeyTool::Instance().GetAllKey(),
              (std::vector<std::string>{"b", "PlayerPrefsKeyTool_AllKey", "a"}));
    EXPECT_EQ(prefs->GetString("PlayerPrefsKeyTool_AllKey"),
              "[\n  \"b\",\n  \"PlayerPrefsKeyTool_AllKey\",\n  \"a\"\n]");
}

TEST_F(PlayerPrefsKeyToolTest, SavingTheListDoesNotFlushTheStore) {
    // Flushing and clearing the trace first means that any file operation seen afterwards must
    // come from AddKey.
    ASSERT_TRUE(prefs->Flush());
    fs->ClearTrace();
    PlayerPrefsKeyTool::Instance().AddKey("k");
    EXPECT_TRUE(prefs->IsDirty());
    EXPECT_TRUE(fs->Trace().empty());
}

TEST_F(PlayerPrefsKeyToolTest, TheListIsReadBackInTheNextRun) {
    settings->SetInt("first", 1);
    settings->SetInt("second", 2);
    ASSERT_TRUE(settings->Save());
    // Reopen disposes the list and builds a new store on the same disk, so the keys can come only
    // from what Save wrote.
    Reopen();
    EXPECT_EQ(PlayerPrefsKeyTool::Instance().GetAllKey(),
              (std::vector<std::string>{"first", "PlayerPrefsKeyTool_AllKey", "second"}));
}

TEST_F(PlayerPrefsKeyToolTest, StoredListsAreReadLeniently) {
    struct Case {
        const char* stored;
        std::vector<std::string> keys;
        bool warns;
    };
    // Inside an array, entries that aren't strings and repeated keys are dropped silently. An
    // object or a cut-off array yields no keys and one warning.
    const Case cases[] = {
        {"", {}, false},
        {"[]", {}, false},
        {R"(["a", 1, "b", "a", null])", {"a", "b"}, false},
        {"{\"a\": 1}", {}, true},
        {"[\"a\",", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The list is read on first use and then kept, so it has to be dropped before each stored
        // text. Writing through prefs bypasses the hook, which would otherwise create the list
        // again.
        PlayerPrefsKeyTool::Dispose();
        prefs->SetString("PlayerPrefsKeyTool_AllKey", c.stored);
        Platform::ScopedLogCapture log;
        EXPECT_EQ(PlayerPrefsKeyTool::Instance().GetAllKey(), c.keys);
        EXPECT_EQ(log.Count(Platform::LogLevel::Warning), c.warns ? 1 : 0);
    }
}

TEST_F(PlayerPrefsKeyToolTest, BooleanPreferenceEntriesAreOneAndZero) {
    PlayerPrefsExtension::SetBool("flag", true);
    // The fallback of -1 tells a missing entry apart from a stored 0.
    EXPECT_EQ(prefs->GetInt("flag", -1), 1);
    EXPECT_TRUE(PlayerPrefsExtension::GetBool("flag"));
    PlayerPrefsExtension::SetBool("flag", false);
    EXPECT_EQ(prefs->GetInt("flag", -1), 0);
    EXPECT_FALSE(PlayerPrefsExtension::GetBool("flag", true));
    prefs->SetInt("two", 2);
    EXPECT_FALSE(PlayerPrefsExtension::GetBool("two", true));  // only 1 is true
    EXPECT_TRUE(PlayerPrefsExtension::GetBool("missing", true));
    EXPECT_FALSE(PlayerPrefsExtension::GetBool("missing"));
}

}  // namespace
}  // namespace QXGame
