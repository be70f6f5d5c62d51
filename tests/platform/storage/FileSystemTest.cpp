// The two file systems: the real one in a scratch folder, and the in-memory one's power-loss
// model that the store's crash tests rely on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"

namespace QXGame::Platform {
namespace {

// Gives each test a scratch folder of its own on the real disk, so that pipes, renames and error
// codes come from the operating system.
class FileSystemPosixTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters in place, so it needs a
        // writable string; root is copied from it only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "agency-fs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    // Recursive, because tests leave folders, pipes and files that were moved aside.
    void TearDown() override { std::filesystem::remove_all(root); }

    std::string root;
    PosixFileSystem fs;
};

// A pipe at the store's path used to hang the boot in open() with no output, and a folder at
// the temporary file's path failed every save of the run. Both are moved aside at open, the
// saved game is loaded from the backup, and saving works.
TEST_F(FileSystemPosixTest, APipeAtTheStoreAndAFolderAtTheTemporaryFileAreMovedAsideUnopened) {
    {
        // This store lives in its own block so that it is gone before its files are rearranged
        // below.
        PreferenceStore earlier(std::make_shared<PosixFileSystem>(), root);
        earlier.SetInt("v", 7);
        ASSERT_TRUE(earlier.Flush());
    }
    const std::string main = root + "/preferences.dat";
    // Moving the saved file to the backup name frees the main path for the pipe and means that the
    // 7 can only be read from the backup.
    std::filesystem::rename(main, main + ".bak");
    ASSERT_EQ(::mkfifo(main.c_str(), 0644), 0);
    std::filesystem::create_directory(main + ".tmp");
    // A file inside makes the folder non-empty, so finding it later under the new name shows that
    // the folder was moved whole.
    std::ofstream(main + ".tmp/inside") << "kept";

    FileKind kind = FileKind::Missing;
    ASSERT_TRUE(fs.KindOf(main, kind).Ok());
    EXPECT_EQ(kind, FileKind::Other);
    std::string read;
    // An ordinary blocking open of a pipe waits for the other end, and nobody opens it here. If
    // these calls lost their early failure, the test would hang instead of reporting an error.
    EXPECT_FALSE(fs.ReadFile(main, read, 1024).Ok()) << "a read of a pipe fails at once";
    EXPECT_FALSE(fs.WriteFile(main, "x").Ok()) << "so does a write with no reader";

    PreferenceStore store(std::make_shared<PosixFileSystem>(), root);
    EXPECT_EQ(store.LoadedFrom(), StoreSource::Backup);
    EXPECT_EQ(store.GetInt("v"), 7);
    // The pipe and the folder; the backup is a regular, readable file and stays where it is.
    ASSERT_EQ(store.SetAsidePaths().size(), 2u);
    EXPECT_FALSE(store.IsReadOnly());
    store.SetInt("v", 8);
    ASSERT_TRUE(store.Flush());
    // A further store over the same folder has to get the 8 from disk, not from the memory of the
    // one that saved it.
    EXPECT_EQ(PreferenceStore(std::make_shared<PosixFileSystem>(), root).GetInt("v"), 8);
    EXPECT_TRUE(std::filesystem::is_fifo(root + "/preferences.dat.unreadable-1"));
    EXPECT_TRUE(std::filesystem::exists(root + "/preferences.dat.tmp.unreadable-1/inside"));
}

TEST_F(FileSystemPosixTest, WriteSyncRenameReadListRemove) {
    const std::string dir = root + "/a/b";
    ASSERT_TRUE(fs.CreateDirectories(dir).Ok());
    ASSERT_TRUE(fs.CreateDirectories(dir).Ok());  // already there
    // The explicit length keeps the embedded zero: 5 bytes, the zero, then 11 more make 17.
    // Without it the string would end after the first word.
    const std::string data("bytes\0with a zero", 17);
    ASSERT_TRUE(fs.WriteFile(dir + "/x.tmp", data).Ok());
    ASSERT_TRUE(fs.FsyncFile(dir + "/x.tmp").Ok());
    // The target already exists and is longer, 20 bytes against 17, so the rename has to replace
    // it and leftover bytes would show in the comparison.
    ASSERT_TRUE(fs.WriteFile(dir + "/x", "old, longer contents").Ok());
    ASSERT_TRUE(fs.Rename(dir + "/x.tmp", dir + "/x").Ok());
    ASSERT_TRUE(fs.FsyncDir(dir).Ok());

    std::string read;
    ASSERT_TRUE(fs.ReadFile(dir + "/x", read, 1024).Ok());
    EXPECT_EQ(read, data);
    std::vector<std::string> names;
    ASSERT_TRUE(fs.List(dir, names).Ok());
    // Bare names without the folder are expected, and the temporary name is gone after the rename.
    EXPECT_EQ(names, (std::vector<std::string>{"x"}));
    ASSERT_TRUE(fs.Remove(dir + "/x").Ok());
    EXPECT_EQ(fs.ReadFile(dir + "/x", read, 1024).code, FsCode::NotFound);
}

TEST_F(FileSystemPosixTest, ErrorsAreReportedWithTheirKind) {
    std::string out;
    EXPECT_EQ(fs.ReadFile(root + "/none", out, 10).code, FsCode::NotFound);
    EXPECT_EQ(fs.FsyncFile(root + "/none").code, FsCode::NotFound);
    EXPECT_EQ(fs.Rename(root + "/none", root + "/other").code, FsCode::NotFound);
    EXPECT_EQ(fs.WriteFile(root + "/no/such/dir/f", "x").code, FsCode::NotFound);
    // One byte over the limit of 10 used below, the smallest size that must be refused.
    ASSERT_TRUE(fs.WriteFile(root + "/big", std::string(11, 'b')).Ok());
    FsStatus tooLarge = fs.ReadFile(root + "/big", out, 10);
    EXPECT_EQ(tooLarge.code, FsCode::TooLarge);
    EXPECT_TRUE(out.empty());
    EXPECT_NE(tooLarge.message.find(root + "/big"), std::string::npos);
    // A regular file stands where a parent folder is needed; this is reported with the same code
    // as a missing path.
    EXPECT_EQ(fs.CreateDirectories(root + "/big/sub").code, FsCode::NotFound);
}

TEST_F(FileSystemPosixTest, TheStoreKeepsItsFilesInTheDataFolder) {
    const std::string dir = root + "/data-dir";
    {
        auto store = PreferenceStore::OpenOnDisk(dir);
        store->SetString("Setting.Language", "English");
        ASSERT_TRUE(store->Flush());
        // The second flush needs a changed entry, and it is the one that creates the backup: the
        // first had no earlier file to keep.
        store->SetInt("KEY_LOGIN_NUM", 2);
        ASSERT_TRUE(store->Flush());
    }
    std::vector<std::string> names;
    ASSERT_TRUE(fs.List(dir, names).Ok());
    EXPECT_EQ(names, (std::vector<std::string>{"preferences.dat", "preferences.dat.bak"}));
    auto store = PreferenceStore::OpenOnDisk(dir);
    EXPECT_EQ(store->LoadedFrom(), StoreSource::Main);
    EXPECT_EQ(store->GetString("Setting.Language"), "English");
    EXPECT_EQ(store->GetInt("KEY_LOGIN_NUM"), 2);
}

// Contents and names become durable separately: FsyncFile covers what is in a file, FsyncDir the
// names in one folder. A file needs both to come back after a crash.
TEST(FileSystemMemoryTest, OnlySyncedContentsAndNamesSurviveAPowerLoss) {
    MemoryFileSystem fs;
    ASSERT_TRUE(fs.WriteFile("/d/synced", "s1").Ok());
    ASSERT_TRUE(fs.FsyncFile("/d/synced").Ok());
    ASSERT_TRUE(fs.FsyncDir("/d").Ok());
    ASSERT_TRUE(fs.WriteFile("/d/synced", "s2 unsynced").Ok());   // contents not synced
    ASSERT_TRUE(fs.WriteFile("/d/unnamed", "u").Ok());             // name not synced
    ASSERT_TRUE(fs.FsyncFile("/d/unnamed").Ok());
    ASSERT_TRUE(fs.WriteFile("/other/f", "o").Ok());               // another folder's sync
    ASSERT_TRUE(fs.FsyncFile("/other/f").Ok());
    ASSERT_TRUE(fs.FsyncDir("/other").Ok());

    struct Case {
        UnsyncedData mode;
        std::string synced;
    };
    // Each mode decides what becomes of contents written after the last sync. Torn keeps the first
    // half: 11 characters give 11 / 2 = 5, which is "s2 un".
    for (const Case& c : {Case{UnsyncedData::Lost, "s1"}, Case{UnsyncedData::Empty, ""},
                          Case{UnsyncedData::Torn, "s2 un"}, Case{UnsyncedData::Kept, "s2 unsynced"}}) {
        MemoryFileSystem copy = fs;
        // Keeping 0 pending name changes drops the new name, so the file is gone although its
        // contents were synced.
        copy.Crash({0, c.mode});
        EXPECT_EQ(copy.Contents("/d/synced"), c.synced);
        EXPECT_FALSE(copy.Exists("/d/unnamed"));
        EXPECT_EQ(copy.Contents("/other/f"), "o");
    }
    // Keeping the pending name change brings the synced file back.
    MemoryFileSystem kept = fs;
    // The one pending change is the creation of /d/unnamed. The name of /d/synced was already
    // durable, and /other had its own folder sync.
    ASSERT_EQ(kept.PendingNameOps(), 1u);
    kept.Crash({1, UnsyncedData::Lost});
    EXPECT_EQ(kept.Contents("/d/unnamed"), "u");
}

TEST(FileSystemMemoryTest, PendingRenamesSurviveOnlyInOrder) {
    MemoryFileSystem fs;
    fs.PutDurable("/d/main", "old");
    ASSERT_TRUE(fs.WriteFile("/d/tmp", "new").Ok());
    ASSERT_TRUE(fs.FsyncFile("/d/tmp").Ok());
    ASSERT_TRUE(fs.Rename("/d/main", "/d/bak").Ok());
    ASSERT_TRUE(fs.Rename("/d/tmp", "/d/main").Ok());
    ASSERT_EQ(fs.PendingNameOps(), 3u);  // link tmp, two renames

    // Indexed by how many pending changes survive, oldest first. With 2 kept, main has become bak
    // but tmp has not yet become main, so there is no main file at all; a reader then has to use
    // bak.
    const std::vector<std::vector<std::string>> expected = {
        {"/d/main"}, {"/d/main", "/d/tmp"}, {"/d/bak", "/d/tmp"}, {"/d/bak", "/d/main"}};
    for (std::size_t keep = 0; keep <= 3; ++keep) {
        MemoryFileSystem copy = fs;
        copy.Crash({keep, UnsyncedData::Lost});
        EXPECT_EQ(copy.Paths(), expected[keep]) << keep;
    }
    MemoryFileSystem last = fs;
    last.Crash({3, UnsyncedData::Lost});
    // Contents follow the file through its renames: the bytes synced under the name tmp are found
    // under main.
    EXPECT_EQ(last.Contents("/d/main"), "new");
    EXPECT_EQ(last.Contents("/d/bak"), "old");
}

TEST(FileSystemMemoryTest, InjectedFaultsAndProcessDeath) {
    MemoryFileSystem fs;
    // The count starts here: the first write passes, the second fails, and the third passes again
    // because the fault fires once.
    fs.FailNext(FsOp::Write, 2, FsCode::NoSpace);
    EXPECT_TRUE(fs.WriteFile("/d/a", "1234").Ok());
    FsStatus full = fs.WriteFile("/d/b", "1234");
    EXPECT_EQ(full.code, FsCode::NoSpace);
    EXPECT_EQ(fs.Contents("/d/b"), "12");  // a full disk leaves a partial file
    EXPECT_TRUE(fs.WriteFile("/d/c", "1234").Ok());

    // Counted from this call: the sync is operation 1 and succeeds, the rename is operation 2 and
    // dies without taking effect.
    fs.CrashAtOperation(2);
    EXPECT_TRUE(fs.FsyncFile("/d/a").Ok());
    EXPECT_FALSE(fs.Crashed());
    EXPECT_FALSE(fs.Rename("/d/a", "/d/z").Ok());
    EXPECT_TRUE(fs.Crashed());
    // Once the process is dead, later operations fail too, until Crash() below stands for the
    // restart.
    EXPECT_FALSE(fs.WriteFile("/d/e", "x").Ok());
    EXPECT_FALSE(fs.Exists("/d/z"));
    EXPECT_FALSE(fs.Exists("/d/e"));
    fs.Crash();
    EXPECT_FALSE(fs.Crashed());
    EXPECT_TRUE(fs.WriteFile("/d/e", "x").Ok());
}

}  // namespace
}  // namespace QXGame::Platform
