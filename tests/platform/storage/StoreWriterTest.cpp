// Saving off the frame: the store's writer thread, how it coalesces, how its failures come back to
// the main thread, and what it leaves behind when the store goes.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/kernel/Log.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/StoreFormat.h"

namespace QXGame::Platform {
namespace {

const std::string kDir = "/data";

// A memory disk whose writes can be held at the door: while held, the writer thread waits inside
// WriteFile, so a test knows exactly which state is on its way and which are still waiting.
class GatedFileSystem final : public IFileSystem {
public:
    MemoryFileSystem disk;

    void Hold() {
        std::lock_guard lock(_mutex);
        _held = true;
    }
    void Release() {
        {
            std::lock_guard lock(_mutex);
            _held = false;
        }
        _changed.notify_all();
    }
    // Waits until a write is waiting at the door.
    void WaitForWriterAtTheDoor() {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _waiting > 0; });
    }
    int Writes() const {
        std::lock_guard lock(_mutex);
        return _writes;
    }

    FsStatus WriteFile(const std::string& path, std::string_view data) override {
        {
            std::unique_lock lock(_mutex);
            ++_waiting;
            _changed.notify_all();
            _changed.wait(lock, [this] { return !_held; });
            --_waiting;
            ++_writes;
        }
        return disk.WriteFile(path, data);
    }
    FsStatus FsyncFile(const std::string& p) override { return disk.FsyncFile(p); }
    FsStatus Rename(const std::string& a, const std::string& b) override { return disk.Rename(a, b); }
    FsStatus FsyncDir(const std::string& d) override { return disk.FsyncDir(d); }
    FsStatus ReadFile(const std::string& p, std::string& o, std::size_t m) override { return disk.ReadFile(p, o, m); }
    FsStatus List(const std::string& d, std::vector<std::string>& n) override { return disk.List(d, n); }
    FsStatus Remove(const std::string& p) override { return disk.Remove(p); }
    FsStatus CreateDirectories(const std::string& d) override { return disk.CreateDirectories(d); }
    FsStatus KindOf(const std::string& p, FileKind& k) override { return disk.KindOf(p, k); }

private:
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    bool _held = false;
    int _waiting = 0;
    int _writes = 0;
};

class StoreWriterTest : public ::testing::Test {
protected:
    void SetUp() override { EngineLog::SetEcho(false); }
    void TearDown() override { EngineLog::SetEcho(true); }
    std::int32_t OnDisk(const std::shared_ptr<IFileSystem>& fs, const char* key) {
        return PreferenceStore(fs, kDir).GetInt(key, -1);
    }
};

TEST_F(StoreWriterTest, SavesWhileADiskWriteIsUnderWayCoalesceIntoOneWriteOfTheNewest) {
    auto fs = std::make_shared<GatedFileSystem>();
    PreferenceStore store(fs, kDir);
    fs->Hold();
    store.SetInt("v", 1);
    ASSERT_TRUE(store.FlushSoon());
    fs->WaitForWriterAtTheDoor();
    // Every change is visible at once; none of them waits for the disk.
    for (std::int32_t v = 2; v <= 200; ++v) {
        store.SetInt("v", v);
        ASSERT_TRUE(store.FlushSoon());
        EXPECT_EQ(store.GetInt("v"), v);
    }
    fs->Release();
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(fs->Writes(), 2) << "the write under way, then only the newest of the 199 that waited";
    EXPECT_EQ(store.DiskWrites(), 2u);
    EXPECT_EQ(OnDisk(fs, "v"), 200);
}

// Many quick saves from the main thread while the writer works, then a drain: the kind of
// interleaving a race detector looks at (run under the sanitizer build).
TEST_F(StoreWriterTest, ManyQuickSavesThenADrainLeaveTheLastStateWhole) {
    auto fs = std::make_shared<MemoryFileSystem>();
    PreferenceStore store(fs, kDir);
    for (std::int32_t v = 1; v <= 2000; ++v) {
        store.SetInt("v", v);
        store.SetString("doc" + std::to_string(v % 7), std::string(static_cast<std::size_t>(v % 300), 'x'));
        ASSERT_TRUE(store.FlushSoon());
    }
    const PrefEntries last = store.Entries();
    ASSERT_TRUE(store.Flush());
    EXPECT_LE(store.DiskWrites(), 2000u);
    EXPECT_TRUE(SameEntries(PreferenceStore(fs, kDir).Entries(), last));
    // Nothing new: the durable form has nothing to write.
    const std::uint64_t writes = store.DiskWrites();
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.DiskWrites(), writes);
}

TEST_F(StoreWriterTest, AtThePumpAFrameOfSavesIsHandedOverOnce) {
    auto fs = std::make_shared<MemoryFileSystem>();
    PreferenceStore store(fs, kDir);
    store.SetSavesAtPump(true);
    for (std::int32_t v = 1; v <= 5; ++v) {
        store.SetInt("v", v);
        ASSERT_TRUE(store.FlushSoon());
    }
    store.WaitForWriter();
    EXPECT_EQ(store.DiskWrites(), 0u) << "nothing leaves before the end of the frame";
    store.Pump();
    store.Pump();  // a frame without saves hands nothing over
    store.WaitForWriter();
    EXPECT_EQ(store.DiskWrites(), 1u);
    EXPECT_EQ(OnDisk(fs, "v"), 5);
    // A pause or quit does not wait for the pump.
    store.SetInt("v", 6);
    ASSERT_TRUE(store.FlushSoon());
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(OnDisk(fs, "v"), 6);
}

// The hand-over hook sees each state as it leaves for the disk: the frame's last change, not the
// one that asked for the save, and nothing when there is nothing new.
TEST_F(StoreWriterTest, TheHandOverHookSeesExactlyTheBytesThatReachTheDisk) {
    auto fs = std::make_shared<MemoryFileSystem>();
    PreferenceStore store(fs, kDir);
    std::vector<std::string> handed;
    store.SetHandOverHook([&handed](const std::string& bytes) { handed.push_back(bytes); });
    store.SetSavesAtPump(true);
    store.SetInt("v", 1);
    ASSERT_TRUE(store.FlushSoon());
    store.SetInt("v", 2);  // later in the same frame
    EXPECT_TRUE(handed.empty()) << "nothing is handed over before the pump";
    store.Pump();
    store.Pump();
    store.WaitForWriter();
    ASSERT_EQ(handed.size(), 1u);
    std::string onDisk;
    ASSERT_TRUE(fs->ReadFile(store.MainPath(), onDisk, 1u << 20).Ok());
    EXPECT_EQ(handed[0], onDisk);
    const StoreFormat::DecodeResult decoded = StoreFormat::Decode(handed[0]);
    ASSERT_TRUE(decoded.Ok());
    EXPECT_TRUE(SameEntries(decoded.entries, store.Entries()));

    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(handed.size(), 1u) << "a flush with nothing new hands nothing over";
    store.SetInt("v", 3);
    ASSERT_TRUE(store.Flush());
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_TRUE(SameEntries(StoreFormat::Decode(handed[1]).entries, PreferenceStore(fs, kDir).Entries()));
}

TEST_F(StoreWriterTest, AFailedBackgroundWriteIsReportedOnTheMainThreadAndWrittenAgainByTheNextSave) {
    auto fs = std::make_shared<MemoryFileSystem>();
    PreferenceStore store(fs, kDir);
    store.SetInt("v", 1);
    ASSERT_TRUE(store.Flush());

    fs->FailNext(FsOp::FsyncFile, 1, FsCode::NoSpace);
    store.SetInt("v", 2);
    ScopedLogCapture log;
    EXPECT_TRUE(store.FlushSoon()) << "nothing is known to have failed yet";
    store.WaitForWriter();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Preference store: save failed (sync): injected no space"));
    EXPECT_EQ(store.FailedSaves(), 1);
    EXPECT_TRUE(store.IsDirty());
    EXPECT_NE(store.SaveProblem().find("the last save failed"), std::string::npos) << store.SaveProblem();
    EXPECT_EQ(OnDisk(fs, "v"), 1);

    // The next save hands the state over again and it lands; the problem clears, the count of
    // failed saves stays.
    EXPECT_TRUE(store.FlushSoon());
    store.WaitForWriter();
    EXPECT_EQ(OnDisk(fs, "v"), 2);
    EXPECT_TRUE(store.SaveProblem().empty());
    EXPECT_EQ(store.FailedSaves(), 1);
}

TEST_F(StoreWriterTest, AStoreThatGoesWritesWhatWasHandedOverFirst) {
    auto fs = std::make_shared<GatedFileSystem>();
    {
        PreferenceStore store(fs, kDir);
        fs->Hold();
        store.SetInt("v", 1);
        store.FlushSoon();
        fs->WaitForWriterAtTheDoor();
        store.SetInt("v", 2);
        store.FlushSoon();
        std::thread release([&fs] { fs->Release(); });
        release.join();
    }
    EXPECT_EQ(OnDisk(fs, "v"), 2);
}

}  // namespace
}  // namespace QXGame::Platform
