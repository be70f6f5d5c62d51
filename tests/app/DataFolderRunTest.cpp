// Whole sessions of the app on a real data folder: the folder lock, and a session whose
// progress cannot be saved (told to the player, and a non-zero exit for headless and script runs).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppOptions.h"
#include "BootRun.h"
#include "core/boot/BootFixture.h"
#include "platform/storage/DataFolderLock.h"
#include "platform/storage/StoreFormat.h"

namespace QXGame::App {
namespace {

class DataFolderRunTest : public Testing::BootFixture {
protected:
    void SetUp() override {
        BootFixture::SetUp();
        Platform::EngineLog::SetEcho(false);
        dataDir = Tree().parent_path() / "data";
    }
    void TearDown() override {
        Platform::EngineLog::SetEcho(true);
        BootFixture::TearDown();
    }

    int Run(const std::string& script = {}) {
        AppOptions options;
        options.dataDir = dataDir.string();
        options.assetsDir = Tree().string();
        if (script.empty()) {
            options.frames = 300;
        } else {
            options.scriptPath = (Tree().parent_path() / "session.txt").string();
            std::ofstream(options.scriptPath) << script;
        }
        out.str("");
        err.str("");
        return RunGame(GetHost(), options, out, err);
    }
    // A store file written by a newer build of the game.
    std::string SeedNewerStore() {
        std::filesystem::create_directories(dataDir);
        std::string newer = Platform::StoreFormat::Encode({{"ClickLaunchButton", std::int32_t{1}}});
        newer[8] = 2;
        std::ofstream(dataDir / "preferences.dat", std::ios::binary) << newer;
        return newer;
    }

    std::filesystem::path dataDir;
    std::ostringstream out, err;
};

TEST_F(DataFolderRunTest, ASecondCopyOnTheSameDataFolderSaysSoAndLeavesTheSavedGameAlone) {
    Platform::DataFolderLock other;  // the first copy of the game
    std::string error;
    ASSERT_EQ(other.Acquire(dataDir.string(), error), Platform::DataFolderLock::Result::Locked) << error;
    EXPECT_EQ(Run(), 3);
    EXPECT_NE(err.str().find("is in use by another copy of the game"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(dataDir / "preferences.dat"));

    Platform::DataFolderLock second;
    EXPECT_EQ(second.Acquire(dataDir.string(), error), Platform::DataFolderLock::Result::InUse);
}

TEST_F(DataFolderRunTest, AGoodSessionSavesAndExitsZeroWithoutAWarning) {
    EXPECT_EQ(Run(), 0) << err.str();
    EXPECT_EQ(out.str().find("Progress cannot be saved"), std::string::npos) << out.str();
    EXPECT_TRUE(std::filesystem::exists(dataDir / "preferences.dat"));
    // The lock went with the run.
    Platform::DataFolderLock next;
    std::string error;
    EXPECT_EQ(next.Acquire(dataDir.string(), error), Platform::DataFolderLock::Result::Locked) << error;
}

// Used to play as a new player, save nothing, print errors on stderr only and exit 0.
TEST_F(DataFolderRunTest, ASessionThatCannotSaveTellsThePlayerAndExitsNonZero) {
    const struct {
        const char* name;
        bool newerStore;
        const char* reason;
    } cases[] = {
        {"a store of a newer format", true, "written by a newer version of the game"},
        {"a data folder that cannot be written", false, "the data folder cannot be created"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string newer;
        if (c.newerStore) {
            newer = SeedNewerStore();
        } else {
            // Even root cannot make a folder under a regular file.
            std::ofstream(Tree().parent_path() / "a-file") << "x";
            dataDir = Tree().parent_path() / "a-file" / "data";
        }
        EXPECT_EQ(Run(), 4) << err.str();
        EXPECT_NE(out.str().find("agency: Progress cannot be saved: "), std::string::npos) << out.str();
        EXPECT_NE(out.str().find(c.reason), std::string::npos) << out.str();
        EXPECT_NE(err.str().find("progress of this session was not saved"), std::string::npos) << err.str();
        if (c.newerStore) {
            std::ifstream in(dataDir / "preferences.dat", std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), newer) << "the newer file is left as it was";
        }
        NextRun();
    }
}

TEST_F(DataFolderRunTest, TheLaunchPageAndTheTextShellShowTheSaveWarning) {
    SeedNewerStore();
    EXPECT_EQ(Run("until-form LaunchUI 5\nwait 0.5\nshow LaunchUI\n"), 4) << out.str();
    EXPECT_NE(out.str().find("agency: Progress cannot be saved: "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("text    saveWarning \"Progress cannot be saved: '"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace QXGame::App
