// Save archives: export, clear and import of the whole saved game, the document checks, and
// what a crash during an import can leave behind.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "core/framework/PlayerPrefsUtility.h"
#include "core/framework/StringConvertUtility.h"
#include "platform/kernel/Log.h"
#include "core/framework/PreferenceTestFixture.h"

namespace QXGame {
namespace {

using Data = PlayerPrefsUtility::PlayerPrefsData;

class PlayerPrefsArchiveTest : public PreferenceTestFixture {
protected:
    // A saved game written the way the game writes it: through the settings store.
    void WriteGame() {
        // The order of these calls matters, because the export lists keys in the order they were
        // first set.
        settings->SetBool("Setting.MusicMuted", false);
        settings->SetInt("KEY_LOGIN_NUM", 12);
        settings->SetFloat("volume", 0.1f);
        settings->SetString("Setting.Language", "English");
        // nlohmann::json sorts object keys, so this is stored with userLevel before userName, as
        // the export test expects.
        settings->SetObject("UserProxy_Key", nlohmann::json::parse(R"({"UserData":{"userName":null,"userLevel":1}})"));
        settings->SetString("KEY_LOGIN_TIME", "1700000000000");  // 64-bit values are text
        ASSERT_TRUE(settings->SaveDurably());
    }
};

TEST_F(PlayerPrefsArchiveTest, ExportListsKnownKeysInOrderWithTheirTypes) {
    WriteGame();
    const auto data = PlayerPrefsUtility::GetAllData();
    // A bool is stored as an int, hence "0". The key list takes second place because it joins
    // itself right after the first setting. Its content is read from the store here, since it
    // names all the other keys.
    const std::vector<std::pair<std::string, Data>> expected = {
        {"Setting.MusicMuted", {"Int", "0"}},
        {"PlayerPrefsKeyTool_AllKey", {"String", prefs->GetString("PlayerPrefsKeyTool_AllKey")}},
        {"KEY_LOGIN_NUM", {"Int", "12"}},
        {"volume", {"Float", "0.1"}},
        {"Setting.Language", {"String", "English"}},
        {"UserProxy_Key", {"String", R"({"UserData":{"userLevel":1,"userName":null}})"}},
        {"KEY_LOGIN_TIME", {"String", "1700000000000"}},
    };
    EXPECT_EQ(data, expected);
    // The key list is itself exported, as the indented JSON array it is stored as.
    EXPECT_EQ(prefs->GetString("PlayerPrefsKeyTool_AllKey").substr(0, 28), "[\n  \"Setting.MusicMuted\",\n  ");
}

TEST_F(PlayerPrefsArchiveTest, DocumentIsIndentedWithTypeBeforeContent) {
    settings->SetBool("Setting.MusicMuted", false);
    prefs->DeleteKey("PlayerPrefsKeyTool_AllKey");  // keep the document to one member
    // Type comes before content, the reverse of the sorted order nlohmann::json gives by default,
    // so the writer has to keep the order itself. The setting is still exported although the
    // stored key list was just deleted.
    EXPECT_EQ(PlayerPrefsUtility::GetDataJson(),
              "{\n"
              "  \"Setting.MusicMuted\": {\n"
              "    \"type\": \"Int\",\n"
              "    \"content\": \"0\"\n"
              "  }\n"
              "}");
    EXPECT_EQ(PlayerPrefsUtility::GetDataJson_Base64(),
              StringConvertUtility::StringToBase64(PlayerPrefsUtility::GetDataJson()));
}

TEST_F(PlayerPrefsArchiveTest, ProbeValuesEmptyTextsAndDeletedKeysAreLeftOut) {
    // The lowest int and the lowest float count as absent when exporting, so entries holding them
    // are left out, as is an empty text.
    settings->SetInt("lowestInt", std::numeric_limits<std::int32_t>::min());
    settings->SetFloat("lowestFloat", std::numeric_limits<float>::lowest());
    settings->SetString("emptyText", "");
    settings->SetInt("deleted", 1);
    settings->RemoveSetting("deleted");
    // One representable step above the lowest float. It must be exported, which shows that the
    // comparison is exact and has no tolerance.
    settings->SetFloat("nearlyLowest", std::nextafter(std::numeric_limits<float>::lowest(), 0.0f));
    std::vector<std::string> exported;
    for (const auto& [key, value] : PlayerPrefsUtility::GetAllData()) exported.push_back(key);
    EXPECT_EQ(exported, (std::vector<std::string>{"PlayerPrefsKeyTool_AllKey", "nearlyLowest"}));
}

TEST_F(PlayerPrefsArchiveTest, ExportClearImportRestoresEveryEntryExactly) {
    WriteGame();
    // Values that careless formatting would lose: the sign of zero, the smallest denormal, the
    // largest float, fractions that need many digits, and infinity.
    const float floats[] = {-0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                            123456.789f, 1.0f / 3.0f, std::numeric_limits<float>::infinity()};
    for (std::size_t i = 0; i < std::size(floats); ++i) settings->SetFloat("f" + std::to_string(i), floats[i]);
    settings->SetInt("maxInt", std::numeric_limits<std::int32_t>::max());
    settings->SetString("multiline", "line 1\nline \"2\"\t中文");
    ASSERT_TRUE(settings->SaveDurably());
    const Platform::PrefEntries before = prefs->Entries();

    // The second pass starts from what the first one restored and reopened, so an error in the
    // plain round trip would also show in the Base64 one.
    for (bool base64 : {false, true}) {
        SCOPED_TRACE(base64 ? "base64" : "plain");
        const std::string archive = base64 ? PlayerPrefsUtility::GetDataJson_Base64() : PlayerPrefsUtility::GetDataJson();
        ASSERT_TRUE(PlayerPrefsUtility::DeleteAllData());
        EXPECT_TRUE(prefs->GetAllKeys().empty());
        // The key tool keeps its own list, which has to be emptied along with the store, or old
        // keys would return with the next setting.
        EXPECT_TRUE(PlayerPrefsKeyTool::Instance().GetAllKey().empty());
        ASSERT_TRUE(base64 ? PlayerPrefsUtility::LoadDataJson_Base64(archive) : PlayerPrefsUtility::LoadDataJson(archive));
        EXPECT_TRUE(Platform::SameEntries(prefs->Entries(), before));

        // And it is on disk: the next run reads the same entries and exports the same text.
        Reopen();
        EXPECT_TRUE(Platform::SameEntries(prefs->Entries(), before));
        // Equal text is a stricter check than equal entries, because it also requires the key list
        // to have come back in its old order.
        EXPECT_EQ(base64 ? PlayerPrefsUtility::GetDataJson_Base64() : PlayerPrefsUtility::GetDataJson(), archive);
    }
}

TEST_F(PlayerPrefsArchiveTest, ImportStoresEachTypeAndSkipsUnparsableNumbers) {
    // An entry the archive does not name. It is missing from the keys below, because an import
    // replaces the store and does not merge into it.
    settings->SetInt("old", 1);
    Platform::ScopedLogCapture log;
    ASSERT_TRUE(PlayerPrefsUtility::LoadDataJson(R"({
        "i": {"type": "Int", "content": "-42"},
        "f": {"type": "Float", "content": "2.5e-3"},
        "s": {"type": "String", "content": "7"},
        "b": {"type": "Bool", "content": "true"},
        "badInt": {"type": "Int", "content": "12x"},
        "tooBig": {"type": "Int", "content": "2147483648"},
        "comma": {"type": "Float", "content": "1,5"},
        "blank": {"type": "Int", "content": ""}
    })"));
    // The keys come back sorted, not in document order. The four numbers that did not parse are
    // dropped one by one while the import as a whole succeeds.
    EXPECT_EQ(prefs->GetAllKeys(), (std::vector<std::string>{"b", "f", "i", "s"}));
    EXPECT_EQ(prefs->GetInt("i"), -42);
    EXPECT_EQ(prefs->GetFloat("f"), 2.5e-3f);
    // The declared type decides, not the look of the content, so "7" stays a string. An unfamiliar
    // type such as "Bool" is stored as a string too.
    EXPECT_EQ(prefs->TypeOfKey("s"), Platform::PrefType::String);
    EXPECT_EQ(prefs->GetString("b"), "true");
    // One warning for each of badInt, tooBig, comma and blank. 2147483648 is one above the largest
    // int32_t.
    EXPECT_EQ(log.Count(Platform::LogLevel::Warning), 4);
    EXPECT_TRUE(log.Contains("skipped 'badInt': not an int: '12x'"));
    EXPECT_TRUE(log.Contains("skipped 'comma': not a float: '1,5'"));
}

TEST_F(PlayerPrefsArchiveTest, AnEmptyDocumentEmptiesTheStore) {
    WriteGame();
    // An empty object is a valid archive with no entries, unlike the empty text that the next test
    // expects to be refused. Reopening shows that the emptied store reached the disk.
    ASSERT_TRUE(PlayerPrefsUtility::LoadDataJson("{}"));
    EXPECT_TRUE(prefs->GetAllKeys().empty());
    Reopen();
    EXPECT_TRUE(prefs->GetAllKeys().empty());
}

TEST_F(PlayerPrefsArchiveTest, ABadDocumentChangesNothing) {
    WriteGame();
    const Platform::PrefEntries before = prefs->Entries();
    // A fault in the structure refuses the whole document, unlike an unparsable number, which
    // costs one entry. The "good" entry beside a malformed one must therefore not be stored
    // either. The last text is one byte over the size limit.
    const std::string bad[] = {
        "",
        "not json",
        "[]",
        "\"text\"",
        "null",
        R"({"a": 1})",
        R"({"a": {"type": "Int"}})",
        R"({"a": {"content": "1"}})",
        R"({"a": {"type": 1, "content": "1"}})",
        R"({"a": {"type": "Int", "content": 1}})",
        R"({"a": {"type": "String", "content": null}})",
        R"({"good": {"type": "Int", "content": "1"}, "bad": [1]})",
        R"({"a": {"type": "String", "content": "x"}} trailing)",
        "{\"a\": {\"type\": \"String\", \"content\": \"\xFF\"}}",  // not UTF-8
        std::string(PlayerPrefsUtility::kMaxArchiveBytes + 1, ' '),
    };
    for (const std::string& document : bad) {
        SCOPED_TRACE(document.substr(0, 60));
        // Clearing here makes the empty trace below mean that the refusal came before any file
        // operation.
        fs->ClearTrace();
        Platform::ScopedLogCapture log;
        EXPECT_FALSE(PlayerPrefsUtility::LoadDataJson(document));
        EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "archive refused, nothing changed"));
        EXPECT_TRUE(Platform::SameEntries(prefs->Entries(), before));
        EXPECT_TRUE(fs->Trace().empty());
        // Suspending after a refusal would stop the game that is still running from saving.
        EXPECT_FALSE(SaveGate::IsSuspended());
    }
    // In turn: characters outside the Base64 alphabet, missing padding, and padding in the middle
    // of the text.
    for (const char* notBase64 : {"@@@@", "e30", "e30=e30="}) {
        EXPECT_FALSE(PlayerPrefsUtility::LoadDataJson_Base64(notBase64)) << notBase64;
    }
    EXPECT_TRUE(Platform::SameEntries(prefs->Entries(), before));
    // "{}" in Base64 does import (and empties the store).
    EXPECT_TRUE(PlayerPrefsUtility::LoadDataJson_Base64("e30="));
    EXPECT_TRUE(prefs->GetAllKeys().empty());
}

TEST_F(PlayerPrefsArchiveTest, ImportIsOneFlushAndAFailedFlushKeepsTheOldGame) {
    WriteGame();
    const Platform::PrefEntries before = prefs->Entries();
    const std::string archive = R"({"new": {"type": "Int", "content": "1"}})";

    // The new file cannot be moved into place. The store in memory has to match the old game
    // again, and saving must go on as before.
    fs->FailNext(Platform::FsOp::Rename, 2, Platform::FsCode::NoSpace);
    EXPECT_FALSE(PlayerPrefsUtility::LoadDataJson(archive));
    EXPECT_TRUE(Platform::SameEntries(prefs->Entries(), before));
    EXPECT_FALSE(SaveGate::IsSuspended());
    // The same rule for clearing: when the file sync fails, the old entries stay both in memory
    // and, after the reopen, on disk.
    fs->FailNext(Platform::FsOp::FsyncFile);
    EXPECT_FALSE(PlayerPrefsUtility::DeleteAllData());
    EXPECT_TRUE(Platform::SameEntries(prefs->Entries(), before));
    Reopen();
    EXPECT_TRUE(Platform::SameEntries(prefs->Entries(), before));

    fs->ClearTrace();
    ASSERT_TRUE(PlayerPrefsUtility::LoadDataJson(archive));
    int writes = 0;
    // rfind with position 0 tests for a prefix, and the resulting bool adds 0 or 1. A single write
    // means that the old entries are not first cleared on disk and then replaced, which would
    // leave a moment with an empty save.
    for (const std::string& line : fs->Trace()) writes += line.rfind("write ", 0) == 0;
    EXPECT_EQ(writes, 1);
}

// The folder sync fails after the new file replaced the store: the disk holds the import, so the
// running game must hold it too and the result must say so, or the next start comes up on a
// game the player was told had not been imported.
TEST_F(PlayerPrefsArchiveTest, AnImportWhoseFolderSyncFailsIsInPlaceInMemoryAndOnTheNextStart) {
    WriteGame();
    const std::string archive = R"({"new": {"type": "Int", "content": "1"}})";
    // Parsing separately gives the expected entries without touching the store. The dereference
    // relies on this archive being valid.
    const Platform::PrefEntries imported = *PlayerPrefsUtility::ParseArchive(archive);

    fs->FailNext(Platform::FsOp::FsyncDir);
    Platform::ScopedLogCapture log;
    // Starts as true so that the false below must have been set by the import.
    bool durable = true;
    EXPECT_TRUE(PlayerPrefsUtility::LoadDataJson(archive, &durable));
    // The return value says that the import is in place and this flag whether it is sure to
    // survive a power loss. Callers need both to tell this state from a plain failure.
    EXPECT_FALSE(durable);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "the folder sync failed"));
    EXPECT_TRUE(Platform::SameEntries(prefs->Entries(), imported));
    EXPECT_TRUE(SaveGate::IsSuspended()) << "the old game must not be saved back over the import";
    // The next save writes it again, durably this time.
    fs->ClearTrace();
    // Nothing has changed in memory since the import, yet the flush must not be skipped as having
    // nothing to do. The trace checked next proves that it reached the file system.
    EXPECT_TRUE(prefs->Flush());
    EXPECT_FALSE(fs->Trace().empty());
    Reopen();
    EXPECT_TRUE(Platform::SameEntries(prefs->Entries(), imported));
}

// Power loss at any step of the import's flush: the next run has the old game or the new one.
TEST_F(PlayerPrefsArchiveTest, ACrashDuringAnImportLeavesTheOldOrTheNewGameWhole) {
    const std::string archive = R"({
        "UserProxy_Key": {"type": "String", "content": "{\"UserData\":{\"userLevel\":30}}"},
        "KEY_LOGIN_NUM": {"type": "Int", "content": "99"}
    })";
    const auto newEntries = *PlayerPrefsUtility::ParseArchive(archive);
    bool completed = false;
    // Moves the crash one file operation later each round, until an import finishes before the
    // crash point is reached. The limit of 20 stops the loop if that never happens.
    for (int crashAt = 1; !completed; ++crashAt) {
        ASSERT_LT(crashAt, 20);
        for (auto mode : {Platform::UnsyncedData::Lost, Platform::UnsyncedData::Torn, Platform::UnsyncedData::Kept}) {
            for (std::size_t keep = 0; keep <= 3; ++keep) {
                SCOPED_TRACE("crash at " + std::to_string(crashAt) + ", keep " + std::to_string(keep));
                // A new file system for each of the twelve combinations per crash point, so
                // nothing left by an earlier crash can pass for the old or the new game.
                fs = std::make_shared<Platform::MemoryFileSystem>();
                Reopen();
                WriteGame();
                settings->SetInt("KEY_LOGIN_NUM", 13);
                ASSERT_TRUE(settings->SaveDurably());  // leaves a store and a backup
                const Platform::PrefEntries oldEntries = prefs->Entries();

                fs->CrashAtOperation(crashAt);
                bool durable = false;
                const bool imported = PlayerPrefsUtility::LoadDataJson(archive, &durable);
                // Must be read before the explicit crash below, which happens even when the import
                // ran to its end.
                completed = !fs->Crashed();
                // Drops or damages unsynced data according to the mode, then the reopen plays the
                // part of the next start.
                fs->Crash({keep, mode});
                Reopen();
                const bool isOld = Platform::SameEntries(prefs->Entries(), oldEntries);
                const bool isNew = Platform::SameEntries(prefs->Entries(), newEntries);
                // A mixture of entries from both games would match neither snapshot. Either whole
                // game is acceptable, since the crash may fall before or after the new file took
                // its place.
                EXPECT_TRUE(isOld || isNew);
                EXPECT_FALSE(prefs->GetAllKeys().empty());  // never an empty save
                // Only a confirmed import must survive the power loss.
                if (imported && durable) {
                    EXPECT_TRUE(isNew);
                }
            }
        }
    }
}

TEST_F(PlayerPrefsArchiveTest, AfterAClearOrImportSavesAreSuspendedAndTheKeyListIsTheNewOne) {
    WriteGame();
    EXPECT_FALSE(SaveGate::IsSuspended());
    ASSERT_TRUE(PlayerPrefsUtility::LoadDataJson(R"({
        "PlayerPrefsKeyTool_AllKey": {"type": "String", "content": "[\"imported\", \"PlayerPrefsKeyTool_AllKey\"]"},
        "imported": {"type": "Int", "content": "5"}
    })"));
    // Settings still held by the running game belong to the old save, so saving stays suspended
    // after a successful import.
    EXPECT_TRUE(SaveGate::IsSuspended());
    EXPECT_EQ(SaveGate::Reason(), "import");
    // A setting written afterwards joins the imported list instead of bringing back the old one.
    settings->SetInt("later", 1);
    // The imported list keeps its order and "later" is added at its end.
    EXPECT_EQ(PlayerPrefsKeyTool::Instance().GetAllKey(),
              (std::vector<std::string>{"imported", "PlayerPrefsKeyTool_AllKey", "later"}));

    // Lifts the suspension left by the import, so the one checked next can only come from the
    // clear.
    SaveGate::Reset();
    ASSERT_TRUE(PlayerPrefsUtility::DeleteAllData());
    EXPECT_TRUE(SaveGate::IsSuspended());
    EXPECT_EQ(SaveGate::Reason(), "clear");
    EXPECT_TRUE(PlayerPrefsKeyTool::Instance().GetAllKey().empty());
}

}  // namespace
}  // namespace QXGame
