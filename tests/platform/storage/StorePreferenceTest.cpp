// The preference store over an in-memory file system: typed entries, the flush protocol, the
// backup, files set aside and files from a newer version.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>

#include "platform/kernel/Log.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"

namespace QXGame::Platform {
namespace {

// The paths are spelled out in full because the traces and log messages below are compared with
// them literally.
const std::string kDir = "/data";
const std::string kMain = "/data/preferences.dat";
const std::string kBackup = "/data/preferences.dat.bak";
const std::string kTemp = "/data/preferences.dat.tmp";

class StorePreferenceTest : public ::testing::Test {
protected:
    // A second Open() stands for a restart of the game: the new store knows just what the file
    // system holds. No power loss is simulated, so it also sees changes that were never synced.
    std::unique_ptr<PreferenceStore> Open() { return std::make_unique<PreferenceStore>(fs, kDir); }

    // A store file and its backup holding one int each, as two earlier flushes leave them.
    void SeedMainAndBackup(std::int32_t mainValue, std::int32_t backupValue) {
        PrefEntries m, b;
        m["v"] = mainValue;
        b["v"] = backupValue;
        // Placed as already durable files, so a test begins with a settled disk and not with a
        // flush in progress.
        fs->PutDurable(kMain, StoreFormat::Encode(m));
        fs->PutDurable(kBackup, StoreFormat::Encode(b));
    }

    // Shared with the stores opened on it. Tests that loop over cases put a new one here so that
    // each case starts with an empty disk, and must do so before calling Open().
    std::shared_ptr<MemoryFileSystem> fs = std::make_shared<MemoryFileSystem>();
};

// The defaults passed in differ from the stored values, so a default can be told apart from a real
// read.
TEST_F(StorePreferenceTest, ReadsWithTheWrongTypeReturnTheDefault) {
    auto store = Open();
    store->SetInt("i", 7);
    store->SetFloat("f", 2.5f);
    store->SetString("s", "text");

    EXPECT_EQ(store->GetInt("i", -1), 7);
    // There is no conversion between number types: the int 7 is not handed out as 7.0f.
    EXPECT_EQ(store->GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("i", "d"), "d");
    EXPECT_EQ(store->GetInt("f", -1), -1);
    EXPECT_EQ(store->GetFloat("f", -1.0f), 2.5f);
    EXPECT_EQ(store->GetString("f", "d"), "d");
    EXPECT_EQ(store->GetInt("s", -1), -1);
    EXPECT_EQ(store->GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("s", "d"), "text");
    EXPECT_EQ(store->GetInt("missing", 42), 42);

    // A write of another type replaces the entry.
    store->SetString("i", "now text");
    EXPECT_EQ(store->TypeOfKey("i"), PrefType::String);
    EXPECT_EQ(store->GetInt("i", -1), -1);
}

TEST_F(StorePreferenceTest, KeysDeleteAndDeleteAll) {
    auto store = Open();
    store->SetInt("b", 1);
    store->SetInt("a", 2);
    store->SetString("c", "");
    // Keys come back sorted, although b was set before a.
    EXPECT_EQ(store->GetAllKeys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(store->HasKey("c"));  // an empty text is still an entry
    store->DeleteKey("b");
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetInt("b", -5), -5);
    store->DeleteAll();
    EXPECT_TRUE(store->GetAllKeys().empty());
    ASSERT_TRUE(store->Flush());
    EXPECT_TRUE(Open()->GetAllKeys().empty());
}

TEST_F(StorePreferenceTest, FlushedEntriesComeBackExactlyInANewStore) {
    // Values that a text round trip or a comparison with == could let slip: an inexact decimal, a
    // negative zero, the lowest float and a NaN with a payload.
    const float tricky[] = {0.1f, -0.0f, std::numeric_limits<float>::lowest(), std::bit_cast<float>(0x7FC0BEEFu)};
    {
        auto store = Open();
        EXPECT_EQ(store->LoadedFrom(), StoreSource::Fresh);
        for (std::size_t i = 0; i < std::size(tricky); ++i) store->SetFloat("f" + std::to_string(i), tricky[i]);
        store->SetInt("min", std::numeric_limits<std::int32_t>::min());
        store->SetString("doc", "{\"a\":[1,2]}\n中文");
        ASSERT_TRUE(store->Flush());
    }
    auto again = Open();
    EXPECT_EQ(again->LoadedFrom(), StoreSource::Main);
    for (std::size_t i = 0; i < std::size(tricky); ++i) {
        // The default 9.0f is none of the stored values, so a missing entry cannot pass for a good
        // one.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(again->GetFloat("f" + std::to_string(i), 9.0f)),
                  std::bit_cast<std::uint32_t>(tricky[i]));
    }
    EXPECT_EQ(again->GetInt("min", 0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(again->GetString("doc"), "{\"a\":[1,2]}\n中文");
}

TEST_F(StorePreferenceTest, FlushIsAnAtomicReplaceThatKeepsTheLastGoodFileAsBackup) {
    auto store = Open();
    store->SetInt("v", 1);
    ASSERT_TRUE(store->Flush());
    // The order carries the guarantee. The contents are synced before the rename, so the main name
    // never refers to unsynced bytes, and the folder sync comes last to make the new name durable.
    // No backup is made, because there is no earlier file.
    EXPECT_EQ(fs->Trace(), (std::vector<std::string>{"write " + kTemp, "fsync " + kTemp,
                                                     "rename " + kTemp + " -> " + kMain, "fsyncdir " + kDir}));
    // Kept as a copy, because the next flush moves this file to the backup name.
    const std::string first = *fs->Contents(kMain);

    fs->ClearTrace();
    store->SetInt("v", 2);
    ASSERT_TRUE(store->Flush());
    // The old file is moved to the backup name before the new one takes its place. Between the two
    // renames there is no main file, but the old store is still whole under the backup name.
    EXPECT_EQ(fs->Trace(),
              (std::vector<std::string>{"write " + kTemp, "fsync " + kTemp, "rename " + kMain + " -> " + kBackup,
                                        "rename " + kTemp + " -> " + kMain, "fsyncdir " + kDir}));
    EXPECT_EQ(*fs->Contents(kBackup), first);
    EXPECT_FALSE(fs->Exists(kTemp));

    // Nothing new: no write at all.
    fs->ClearTrace();
    EXPECT_TRUE(store->Flush());
    // Setting an equal value must not make the store dirty, or saving the same state again would
    // write the file again.
    store->SetInt("v", 2);  // same value
    EXPECT_TRUE(store->Flush());
    EXPECT_TRUE(fs->Trace().empty());
}

TEST_F(StorePreferenceTest, MissingMainFallsBackToTheBackup) {
    SeedMainAndBackup(2, 1);
    // This is the state a crash between the two renames of a flush leaves: a backup, but no main
    // file.
    ASSERT_TRUE(fs->Remove(kMain).Ok());
    ScopedLogCapture log;
    auto store = Open();
    EXPECT_EQ(store->LoadedFrom(), StoreSource::Backup);
    EXPECT_EQ(store->GetInt("v"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'/data/preferences.dat' is missing or unusable; loaded the backup "
                                                "'/data/preferences.dat.bak'"));
    // The next flush restores the store file and leaves the backup as it was.
    const std::string backup = *fs->Contents(kBackup);
    // No entry was changed since opening, yet this flush does write: a store loaded from its
    // backup still has to put the main file back. With no main file to move, the backup keeps its
    // bytes.
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(*fs->Contents(kBackup), backup);
    EXPECT_EQ(Open()->LoadedFrom(), StoreSource::Main);
}

// Every kind of damage to the store file: it is set aside whole, the backup is used, and no
// later flush touches the set-aside file.
TEST_F(StorePreferenceTest, UnreadableMainIsSetAsideAndTheBackupUsed) {
    PrefEntries m;
    m["v"] = std::int32_t{2};
    std::string good = StoreFormat::Encode(m);
    std::string flipped = good;
    // Byte 30 is the low byte of the value, after the 24-byte header, the type, the 4-byte key
    // length and the one-byte key. The flip turns 2 into 18, a perfectly plausible int, so only
    // the checksum can tell.
    flipped[30] ^= 0x10;
    // The torn case keeps 19 of 38 bytes and so ends inside the header; the last one is shorter
    // than a header and has the wrong magic.
    const std::pair<const char*, std::string> damages[] = {
        {"bad checksum", flipped},
        {"torn", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"not ours", "hello, world"},
    };
    for (const auto& [name, bytes] : damages) {
        SCOPED_TRACE(name);
        fs = std::make_shared<MemoryFileSystem>();
        // The main value does not matter, as the next line overwrites that file; the backup's 1 is
        // what must be loaded.
        SeedMainAndBackup(0, 1);
        fs->PutDurable(kMain, bytes);
        ScopedLogCapture log;
        auto store = Open();
        EXPECT_EQ(store->LoadedFrom(), StoreSource::Backup);
        EXPECT_EQ(store->GetInt("v", -1), 1);
        ASSERT_EQ(store->SetAsidePaths(), (std::vector<std::string>{kMain + ".unreadable-1"}));
        EXPECT_EQ(fs->Contents(kMain + ".unreadable-1"), bytes);
        // Set aside by moving, not copying, so the main path stays free until the next flush.
        EXPECT_FALSE(fs->Exists(kMain));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Preference store: '/data/preferences.dat' cannot be used ("));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "moved aside to '/data/preferences.dat.unreadable-1'"));
        EXPECT_FALSE(store->IsReadOnly());

        // Several flushes, because the first only creates the main file while later ones also move
        // it to the backup name. The set-aside file has to survive both kinds.
        for (int i = 0; i < 3; ++i) {
            store->SetInt("v", 10 + i);
            ASSERT_TRUE(store->Flush());
        }
        EXPECT_EQ(fs->Contents(kMain + ".unreadable-1"), bytes);
        // The last round saved 10 + 2 = 12.
        EXPECT_EQ(Open()->GetInt("v"), 12);
    }
}

// Whatever is not a regular file at any of the store's three paths is moved aside without being
// opened, like a damaged store, and saving goes on.
TEST_F(StorePreferenceTest, AnythingButARegularFileAtAStorePathIsMovedAside) {
    // Three paths with two kinds each, six cases, each on its own disk.
    for (const std::string& path : {kMain, kBackup, kTemp}) {
        for (FileKind kind : {FileKind::Directory, FileKind::Other}) {
            SCOPED_TRACE(path + (kind == FileKind::Directory ? " folder" : " pipe"));
            fs = std::make_shared<MemoryFileSystem>();
            // With the main path under test nothing is seeded, so the store starts empty. In the
            // other cases a good main file is present, and the object put in place next takes over
            // the backup or the temporary path.
            if (path != kMain) SeedMainAndBackup(2, 1);
            fs->PutNonRegular(path, kind);
            ScopedLogCapture log;
            auto store = Open();
            EXPECT_EQ(store->SetAsidePaths(), (std::vector<std::string>{path + ".unreadable-1"}));
            // The kind is unchanged under the new name: the object itself was moved, not replaced
            // by a file.
            EXPECT_EQ(fs->KindAt(path + ".unreadable-1"), kind);
            EXPECT_TRUE(log.Contains(LogLevel::Error, "'" + path + "' cannot be used ("));
            EXPECT_FALSE(store->IsReadOnly());
            store->SetInt("v", 3);
            // Saving needs all three paths: the temporary one to write to, the main one to replace
            // and the backup one to move the old file to.
            ASSERT_TRUE(store->Flush());
            EXPECT_EQ(Open()->GetInt("v"), 3);
        }
    }
}

TEST_F(StorePreferenceTest, SetAsideNamesNeverReuseAnOldOne) {
    // The number 1 is already taken, so the next wreck must get 2; reusing the name would destroy
    // the older one.
    fs->PutDurable(kMain + ".unreadable-1", "older wreck");
    fs->PutDurable(kMain, "new wreck");
    auto store = Open();
    EXPECT_EQ(store->SetAsidePaths(), (std::vector<std::string>{kMain + ".unreadable-2"}));
    EXPECT_EQ(fs->Contents(kMain + ".unreadable-1"), "older wreck");
    EXPECT_EQ(fs->Contents(kMain + ".unreadable-2"), "new wreck");
    EXPECT_EQ(store->LoadedFrom(), StoreSource::Fresh);
}

// The backup is checked at open even though its data is not needed. Otherwise the next flush would
// move the main file over it, and the damaged bytes would be lost.
TEST_F(StorePreferenceTest, UnreadableBackupIsSetAsideEvenWhenMainIsGood) {
    SeedMainAndBackup(2, 1);
    fs->PutDurable(kBackup, "garbage");
    auto store = Open();
    EXPECT_EQ(store->LoadedFrom(), StoreSource::Main);
    EXPECT_EQ(store->GetInt("v"), 2);
    EXPECT_EQ(store->SetAsidePaths(), (std::vector<std::string>{kBackup + ".unreadable-1"}));
    store->SetInt("v", 3);
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(fs->Contents(kBackup + ".unreadable-1"), "garbage");
}

TEST_F(StorePreferenceTest, BothFilesUnreadableStartsFreshAndKeepsBoth) {
    fs->PutDurable(kMain, "broken main");
    fs->PutDurable(kBackup, "broken backup");
    auto store = Open();
    EXPECT_EQ(store->LoadedFrom(), StoreSource::Fresh);
    EXPECT_EQ(store->SetAsidePaths().size(), 2u);
    store->SetInt("v", 1);
    ASSERT_TRUE(store->Flush());
    // It takes two flushes to write at both paths: the first creates the main file, the second
    // moves that file to the backup name.
    store->SetInt("v", 2);
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(fs->Contents(kMain + ".unreadable-1"), "broken main");
    EXPECT_EQ(fs->Contents(kBackup + ".unreadable-1"), "broken backup");
}

TEST_F(StorePreferenceTest, ReadErrorCountsAsUnreadable) {
    SeedMainAndBackup(2, 1);
    // The first read after this is that of the main file, so it fails while the backup can still
    // be read.
    fs->FailNext(FsOp::Read);
    auto store = Open();
    EXPECT_EQ(store->LoadedFrom(), StoreSource::Backup);
    EXPECT_EQ(store->GetInt("v"), 1);
    // The file itself may be fine; set aside, it is kept for recovery rather than lost.
    ASSERT_EQ(store->SetAsidePaths().size(), 1u);
    // Decoding the set-aside file shows that its data is intact: it still holds 2, the value the
    // failed read could not deliver.
    auto aside = StoreFormat::Decode(*fs->Contents(store->SetAsidePaths()[0]));
    ASSERT_TRUE(aside.Ok());
    EXPECT_EQ(std::get<std::int32_t>(aside.entries.at("v")), 2);
}

TEST_F(StorePreferenceTest, AFileFromANewerVersionIsNeverRewritten) {
    std::string newer = StoreFormat::Encode({{"v", std::int32_t{5}}});
    // Byte 8 is the low byte of the version. The checksum no longer matches, which must not
    // matter, since a newer version is recognised before the checksum is looked at.
    newer[8] = 2;
    fs->PutDurable(kMain, newer);
    ScopedLogCapture log;
    auto store = Open();
    EXPECT_TRUE(store->IsReadOnly());
    EXPECT_TRUE(store->GetAllKeys().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Preference store: '/data/preferences.dat' was written by a newer version of the game "
                             "(format 2, this build reads up to 1); it is left untouched and nothing will be saved "
                             "in this run"));
    // Memory works for the run; nothing reaches the disk.
    store->SetInt("v", 9);
    EXPECT_EQ(store->GetInt("v"), 9);
    // Clearing the trace and the log here drops what opening produced, so the checks below concern
    // the flushes alone.
    fs->ClearTrace();
    log.Clear();
    EXPECT_FALSE(store->Flush());
    EXPECT_FALSE(store->Flush());
    // Two refused flushes give one message, so a game that saves often does not fill the log.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("not saved: the store is read-only in this run"));
    // A replacement that cannot be saved is undone in memory as well, which is why the 9 is still
    // there.
    EXPECT_EQ(store->ReplaceAll({}), ReplaceOutcome::Unchanged);
    EXPECT_EQ(store->GetInt("v"), 9);
    EXPECT_TRUE(fs->Trace().empty());
    EXPECT_EQ(fs->Contents(kMain), newer);
    // The one path left also shows that no temporary file was written and nothing was set aside.
    EXPECT_EQ(fs->Paths(), (std::vector<std::string>{kMain}));
}

TEST_F(StorePreferenceTest, ANewerBackupIsLeftAloneAndMakesTheStoreReadOnly) {
    SeedMainAndBackup(2, 1);
    std::string newer = *fs->Contents(kBackup);
    // Raises the version in the backup alone; the main file stays at version 1 and readable.
    newer[8] = 3;
    fs->PutDurable(kBackup, newer);
    auto store = Open();
    EXPECT_TRUE(store->IsReadOnly());
    EXPECT_EQ(store->GetInt("v"), 2);  // the current store still reads
    store->SetInt("v", 4);
    // Refused because a flush would move the main file over the backup and so destroy the newer
    // data.
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(fs->Contents(kBackup), newer);
}

TEST_F(StorePreferenceTest, AFileThatCannotBeMovedAsideIsProtectedByGoingReadOnly) {
    SeedMainAndBackup(2, 1);
    fs->PutDurable(kMain, "broken");
    // The first rename at open is the attempt to set the broken main file aside.
    fs->FailNext(FsOp::Rename);
    ScopedLogCapture log;
    auto store = Open();
    EXPECT_TRUE(store->IsReadOnly());
    EXPECT_EQ(store->GetInt("v"), 1);  // the backup still gives the data
    EXPECT_TRUE(log.Contains(LogLevel::Error, "and cannot be moved aside"));
    // If this were allowed to save, the broken file could be moved over the backup, which holds
    // the only readable data.
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(fs->Contents(kMain), "broken");
}

// A failure at any step of a flush: false is returned, the old file still opens, and a later
// flush succeeds.
TEST_F(StorePreferenceTest, AFailedFlushStepLeavesTheOldStoreAndCanBeRetried) {
    // One fault to inject: the operation, which call of that operation fails, and the text its log
    // message must contain. For renames the first call keeps the backup and the second puts the
    // new file in place.
    struct Step {
        FsOp op;
        int occurrence;
        const char* logged;
    };
    const Step steps[] = {
        {FsOp::Write, 1, "save failed (write)"},
        {FsOp::FsyncFile, 1, "save failed (sync)"},
        {FsOp::Rename, 1, "save failed (keep backup)"},
        {FsOp::Rename, 2, "save failed (replace)"},
        {FsOp::FsyncDir, 1, "save failed (folder sync)"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.logged);
        fs = std::make_shared<MemoryFileSystem>();
        auto store = Open();
        store->SetInt("v", 1);
        // A completed flush comes first so that the failing one finds a main file and goes through
        // both renames.
        ASSERT_TRUE(store->Flush());
        store->SetInt("v", 2);
        // Set after the first flush, because occurrences are counted from this call.
        fs->FailNext(step.op, step.occurrence, FsCode::NoSpace);
        ScopedLogCapture log;
        EXPECT_FALSE(store->Flush());
        EXPECT_TRUE(log.Contains(LogLevel::Error, step.logged));
        // The store stays dirty after a failure, so a later flush knows that there is still
        // something to write.
        EXPECT_TRUE(store->IsDirty());
        // A restart now finds a whole store: the old one, or the new one once the renames ran.
        const std::int32_t seen = Open()->GetInt("v", -1);
        // When the second rename fails there is no main file, and the 1 comes from the backup.
        // When the folder sync fails both renames have already run, so the 2 is visible although
        // Flush() returned false.
        EXPECT_TRUE(seen == 1 || (seen == 2 && step.op == FsOp::FsyncDir)) << seen;

        store->SetInt("v", 3);
        ASSERT_TRUE(store->Flush());
        EXPECT_EQ(Open()->GetInt("v", -1), 3);
        EXPECT_FALSE(store->IsDirty());
    }
}

TEST_F(StorePreferenceTest, ReplaceAllIsOneFlushAndUndoneInMemoryWhenItFails) {
    auto store = Open();
    store->SetInt("old", 1);
    ASSERT_TRUE(store->Flush());

    // Fires once, so the same ReplaceAll can succeed on the second try below.
    fs->FailNext(FsOp::FsyncFile);
    PrefEntries next;
    next["new"] = std::string("x");
    EXPECT_EQ(store->ReplaceAll(next), ReplaceOutcome::Unchanged);
    EXPECT_EQ(store->GetAllKeys(), (std::vector<std::string>{"old"}));
    // The sync fails before any rename, so the file on disk is untouched too.
    EXPECT_EQ(Open()->GetAllKeys(), (std::vector<std::string>{"old"}));

    fs->ClearTrace();
    EXPECT_EQ(store->ReplaceAll(next), ReplaceOutcome::Replaced);
    const std::vector<std::string> trace = fs->Trace();
    // rfind with position 0 tests for a prefix. A single write means that the removal of the old
    // entries and the arrival of the new ones reach the disk together, so a crash cannot leave
    // half of the change.
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](const std::string& line) { return line.rfind("write ", 0) == 0; }),
              1);
    EXPECT_EQ(Open()->GetAllKeys(), (std::vector<std::string>{"new"}));
}

}  // namespace
}  // namespace QXGame::Platform
