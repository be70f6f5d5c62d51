// Power loss at every step of a flush. For each point the process can die at, each prefix of
// the folder's not-yet-synced name changes that may survive, and each state an unsynced file can
// be found in, a restart must find the old store or the new one, whole, and be able to go on.
#include <gtest/gtest.h>

#include "platform/kernel/Log.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"

namespace QXGame::Platform {
namespace {

const std::string kDir = "/data";

PrefEntries Generation(int n) {
    PrefEntries e;
    e["generation"] = std::int32_t{n};
    e["ratio"] = 0.1f * static_cast<float>(n);
    e["doc"] = std::string(300 + 50 * n, static_cast<char>('a' + n));
    if (n % 2 == 0) e["only-even"] = std::string("even");
    return e;
}

void Fill(PreferenceStore& store, const PrefEntries& entries) {
    store.DeleteAll();
    for (const auto& [key, value] : entries) {
        switch (TypeOf(value)) {
            case PrefType::Int: store.SetInt(key, std::get<std::int32_t>(value)); break;
            case PrefType::Float: store.SetFloat(key, std::get<float>(value)); break;
            case PrefType::String: store.SetString(key, std::get<std::string>(value)); break;
        }
    }
}

struct Outcome {
    bool reachedCrashPoint = false;
    std::size_t pendingAtCrash = 0;
};

// Leaves `fs` holding `priorFlushes` completed flushes, then runs one more that dies at
// operation `crashAt` and powers off with `options`.
Outcome RunCrashedFlush(const std::shared_ptr<MemoryFileSystem>& fs, int priorFlushes, int crashAt,
                        std::optional<CrashOptions> options) {
    PreferenceStore store(fs, kDir);
    for (int g = 1; g <= priorFlushes; ++g) {
        Fill(store, Generation(g));
        EXPECT_TRUE(store.Flush());
    }
    Fill(store, Generation(priorFlushes + 1));
    fs->CrashAtOperation(crashAt);
    store.Flush();
    Outcome out{fs->Crashed(), fs->PendingNameOps()};
    if (options) fs->Crash(*options);
    return out;
}

class StoreCrashTest : public ::testing::Test {
protected:
    void SetUp() override { EngineLog::SetEcho(false); }
    void TearDown() override { EngineLog::SetEcho(true); }
};

TEST_F(StoreCrashTest, ARestartAfterACrashAnywhereInAFlushFindsTheOldOrTheNewStoreWhole) {
    const UnsyncedData modes[] = {UnsyncedData::Lost, UnsyncedData::Empty, UnsyncedData::Torn, UnsyncedData::Kept};
    int combinations = 0;
    for (int prior = 0; prior <= 2; ++prior) {
        const PrefEntries oldEntries = prior == 0 ? PrefEntries{} : Generation(prior);
        const PrefEntries newEntries = Generation(prior + 1);
        bool flushCompleted = false;
        for (int crashAt = 1; !flushCompleted; ++crashAt) {
            ASSERT_LT(crashAt, 20) << "the flush never completed";
            // A dry run tells how many name changes are pending at this crash point.
            Outcome probe;
            {
                auto fs = std::make_shared<MemoryFileSystem>();
                probe = RunCrashedFlush(fs, prior, crashAt, std::nullopt);
            }
            flushCompleted = !probe.reachedCrashPoint;
            for (UnsyncedData mode : modes) {
                for (std::size_t keep = 0; keep <= probe.pendingAtCrash; ++keep) {
                    SCOPED_TRACE("prior flushes " + std::to_string(prior) + ", crash at op " +
                                 std::to_string(crashAt) + ", keep " + std::to_string(keep) + " pending, mode " +
                                 std::to_string(static_cast<int>(mode)));
                    auto fs = std::make_shared<MemoryFileSystem>();
                    RunCrashedFlush(fs, prior, crashAt, CrashOptions{keep, mode});
                    ++combinations;

                    PreferenceStore restarted(fs, kDir);
                    const bool isOld = SameEntries(restarted.Entries(), oldEntries);
                    const bool isNew = SameEntries(restarted.Entries(), newEntries);
                    EXPECT_TRUE(isOld || isNew) << "torn store with " << restarted.Entries().size() << " entries";
                    EXPECT_FALSE(restarted.IsReadOnly());
                    // A flush that returned true is durable whatever else was lost.
                    if (flushCompleted) {
                        EXPECT_TRUE(isNew);
                    }

                    // The survivor goes on saving normally.
                    Fill(restarted, Generation(9));
                    ASSERT_TRUE(restarted.Flush());
                    EXPECT_TRUE(SameEntries(PreferenceStore(fs, kDir).Entries(), Generation(9)));
                }
            }
        }
    }
    EXPECT_GT(combinations, 100);
}

// The same with two crashes in a row: the second flush runs on whatever the first left.
TEST_F(StoreCrashTest, BackToBackCrashesNeverLoseTheLastCompleteStore) {
    for (int first = 1; first <= 6; ++first) {
        for (int second = 1; second <= 6; ++second) {
            SCOPED_TRACE(std::to_string(first) + "/" + std::to_string(second));
            auto fs = std::make_shared<MemoryFileSystem>();
            RunCrashedFlush(fs, 1, first, CrashOptions{1, UnsyncedData::Torn});
            PrefEntries afterFirst = PreferenceStore(fs, kDir).Entries();
            {
                PreferenceStore store(fs, kDir);
                Fill(store, Generation(5));
                fs->CrashAtOperation(second);
                store.Flush();
                fs->Crash(CrashOptions{1, UnsyncedData::Empty});
            }
            PreferenceStore restarted(fs, kDir);
            EXPECT_TRUE(SameEntries(restarted.Entries(), afterFirst) ||
                        SameEntries(restarted.Entries(), Generation(5)));
        }
    }
}

// Power loss while the writer works through a burst of quick saves: whatever generation the
// writer was on, a restart finds one of the states handed over (or the one before), whole.
TEST_F(StoreCrashTest, ACrashDuringQuickSavesLeavesOneWholeStateHandedOver) {
    constexpr int kLast = 8;
    bool allWritten = false;
    for (int crashAt = 1; !allWritten; ++crashAt) {
        ASSERT_LT(crashAt, 5 * 2 * kLast) << "the saves never completed";
        for (UnsyncedData mode : {UnsyncedData::Lost, UnsyncedData::Torn, UnsyncedData::Kept}) {
            for (std::size_t keep : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
                SCOPED_TRACE("crash at op " + std::to_string(crashAt) + ", keep " + std::to_string(keep));
                auto fs = std::make_shared<MemoryFileSystem>();
                {
                    PreferenceStore store(fs, kDir);
                    Fill(store, Generation(1));
                    ASSERT_TRUE(store.Flush());
                    fs->CrashAtOperation(crashAt);
                    for (int g = 2; g <= kLast; ++g) {
                        Fill(store, Generation(g));
                        store.FlushSoon();
                    }
                    store.WaitForWriter();
                    allWritten = !fs->Crashed();
                    fs->Crash(CrashOptions{keep, mode});
                }
                PreferenceStore restarted(fs, kDir);
                int found = 0;
                for (int g = 1; g <= kLast; ++g)
                    if (SameEntries(restarted.Entries(), Generation(g))) found = g;
                EXPECT_NE(found, 0) << "torn store with " << restarted.Entries().size() << " entries";
                if (allWritten) {
                    EXPECT_EQ(found, kLast);
                }
            }
        }
    }
}

}  // namespace
}  // namespace QXGame::Platform
