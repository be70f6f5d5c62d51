// Whole runs of the app (RunGame) on the boot tests' asset tree: what a stop or the game's own
// quit does to a long wait, and what the saved game holds afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppOptions.h"
#include "BootRun.h"
#include "ui/UiDriver.h"
#include "core/boot/BootFixture.h"

namespace QXGame::App {
namespace {

class BootRunTest : public Testing::BootFixture {
protected:
    void SetUp() override {
        BootFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "agency-run-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        options.assetsDir = Tree().string();
        options.dataDir = (dir / "data").string();
        options.scriptPath = (dir / "script.txt").string();
    }
    void TearDown() override {
        BootFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void WriteScript(const std::string& text) { std::ofstream(options.scriptPath) << text; }
    // The logout time (Unix seconds) the saved game holds, or -1.
    int64_t StoredLogout() {
        auto disk = Platform::PreferenceStore::OpenOnDisk(options.dataDir);
        const std::string s = disk->GetString("KEY_LOING_OUT_TIME");
        return s.empty() ? -1 : std::stoll(s);
    }

    std::filesystem::path dir;
    AppOptions options;
    std::ostringstream out, err;
};

// A stop (Ctrl-C sets the flag) or a quit the game asks for in the middle of a long wait: the
// wait ends at the next frame and the quit reaches the game once (before the login: no logout stored).
TEST_F(BootRunTest, AStopOrTheGamesQuitEndsALongWaitAndTheRunSaves) {
    struct Case {
        const char* name;
        bool byStopFlag;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"Ctrl-C", true, 1, "stopped (a stop was asked for); the script ends here"},
        {"the exit dialog's confirm", false, 0, "the game has quit; the script ends here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NextRun();
        std::filesystem::remove_all(options.dataDir);
        WriteScript("wait 100\nstep 10\n");
        std::atomic<bool> stop{false};
        int quits = 0;
        GetHost().Lifecycle().AddQuitListener([&] { ++quits; });
        GetHost().AddPhaseHandler(Platform::FramePhase::EndOfFrame, [&, c] {
            if (Frame() != 300) return;
            if (c.byStopFlag) stop = true;
            else GetHost().Lifecycle().InjectQuit();
        });
        out.str("");
        EXPECT_EQ(RunGame(GetHost(), options, out, err, &stop), c.exitCode) << out.str() << err.str();
        EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("open forms at the start:\nLoading    #1      10003 LaunchUI\n> wait 100"),
                  std::string::npos)
            << "the boot ran to the launch page before the first command\n"
            << out.str();
        EXPECT_LE(Frame(), 302) << "the wait of 6000 frames ended at the stop";
        EXPECT_EQ(quits, 1);
        // The run ended on the launch page, before the login: it stores no logout, which would
        // tell the next login that the player was here today.
        EXPECT_EQ(StoredLogout(), -1);
    }
}

// A next run in the same process (the test bot's sessions) used to find the last run's guide
// hook asking for the guide form before the form table was read, one error line a tap.
TEST_F(BootRunTest, TheGuidesTapHookGoesWithTheRun) {
    options.scriptPath.clear();
    options.frames = 300;
    UiDriver::TapLandsOn = [](const Platform::GameObject*) -> Platform::GameObject* { return nullptr; };
    EXPECT_EQ(RunGame(GetHost(), options, out, err), 0) << err.str();
    EXPECT_FALSE(UiDriver::TapLandsOn);
}

}  // namespace
}  // namespace QXGame::App
