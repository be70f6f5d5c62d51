// The preload: what it loads and counts, its wait for the game clock, and a boot that cannot go
// on (failed loads, resources that cannot start) stopping with one clear error instead of waiting.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "core/boot/BootFixture.h"
#include "core/boot/ProcedurePreload.h"
#include "core/assets/ResourceIdentificationTool.h"
#include "core/time/TimeManager.h"
#include "platform/kernel/Clock.h"
#include "platform/resources/ConfigStore.h"
#include "platform/resources/DataTableStore.h"
#include "platform/kernel/Log.h"
#include "tables/DataRows.h"

namespace QXGame::Testing {
namespace {

// Boots the game through the fixture with good, missing or damaged assets, then reads how far it
// got from the current procedure, the preload's counters, the launch page and the captured log.
// Assets, clock and saved button press are prepared before a run starts, and the run is then
// stepped until a procedure, a state or a failure is reached. Most tests step the game in this
// process, one hands the stepping to the headless loop, and the last starts the built executable
// and judges its exit code and output.
constexpr int32_t kLaunchPage = static_cast<int32_t>(UIFormType::LaunchUI);

class BootPreloadTest : public BootFixture {
protected:
    // Looks the procedure up on every call, so a test that starts another run or recreates the
    // host does not hold a reference from the earlier one.
    ProcedurePreload& Preload() { return *Procedures().GetProcedure<ProcedurePreload>(); }
    // Gives an empty string both when the page cannot be described and when it has no percentText
    // widget, so a comparison with a real message fails in either case.
    std::string LaunchPageText() {
        std::optional<FormDescription> page = Driver().Describe(kLaunchPage);
        if (!page) return {};
        for (const WidgetInfo& w : page->widgets)
            if (w.path == "percentText") return w.text;
        return {};
    }

    // Into the preload of a later start (no button to press).
    void StartIntoPreload() {
        SeedButtonPressedEarlier();
        StartRun();
        // A failed ASSERT returns only from this helper; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(StepUntilProcedure("ProcedurePreload"));
    }
};

TEST_F(BootPreloadTest, LoadsEveryShippedTableAndSkipsTheAbsentOnes) {
    RemoveGameAsset("DataTables/Sound.bytes");
    StartIntoPreload();
    // Three of the fixture's four tables ship; the configuration, the dictionary, the asset ids
    // and the text settings are the other four loads.
    EXPECT_EQ(Preload().StartedTableCount(), 3);
    // Has to be read while the preload is current: once it has been left, the total reads -1, as
    // checked below.
    EXPECT_EQ(Preload().TotalResourceCount(), 3 + 4);
    ASSERT_TRUE(StepUntilProcedure("ProcedureAfterLoad"));
    EXPECT_EQ(Preload().TotalResourceCount(), -1);
    EXPECT_EQ(Preload().FailedResourceCount(), 0);
    // A table that did not ship ends up as a null lookup, not as a failed load, which is why the
    // failed count above stays 0.
    EXPECT_EQ(GameEntry::DataTable->GetDataTable<DRSound>(), nullptr);
    ASSERT_NE(GameEntry::DataTable->GetDataTable<DRUIForm>(), nullptr);
    EXPECT_GT(GameEntry::DataTable->GetDataTable<DRUIForm>()->Count(), 0);
    EXPECT_EQ(GameEntry::Config->GetString("Game.DefaultNicknames"), "Test Manager");
    EXPECT_EQ(GameEntry::Localization->GetString(1010), "Scout tickets");
    EXPECT_GT(ResourceIdentificationTool::Instance().Count(), 0u);
    EXPECT_TRUE(StepUntilProcedure("ProcedureMainGame")) << "the boot goes on without the absent table";
}

TEST_F(BootPreloadTest, LoadsThatFinishBeforeTheClockWaitForIt) {
    // The device clock reads 0 at first, so the clock keeps retrying while the loads finish.
    auto deviceClock = std::make_shared<Platform::ManualWallClock>(0);
    // The test keeps its own share of the clock, so it can still move the time after the host has
    // been recreated with these options.
    Platform::HostOptions options = TestHostOptions();
    options.clock = deviceClock;
    Recreate(options);
    StartIntoPreload();
    // Equal counts mean the loads are done, which leaves the clock as the one thing the preload
    // still waits for in the steps that follow.
    ASSERT_TRUE(StepUntil([&] { return Preload().CurrentResourceCount() == Preload().TotalResourceCount(); }, 60));
    EXPECT_FALSE(TimeManager::Init);
    StepFrames(10);
    EXPECT_EQ(Procedures().CurrentProcedureName(), "ProcedurePreload");

    deviceClock->Set(kTestStartUnixMs);
    ASSERT_TRUE(StepUntil([] { return TimeManager::Init; }, 20));
    EXPECT_TRUE(TimeManager::IsServer);
    EXPECT_EQ(Procedures().CurrentProcedureName(), "ProcedurePreload") << "the switch comes at the next step";
    // Leaving the preload takes one step more than setting the clock does, so the two checks
    // around this step pin the order down.
    StepFrames(1);
    EXPECT_EQ(Procedures().CurrentProcedureName(), "ProcedureAfterLoad");
}

// One way to damage an asset, paired with the error it must give. The expected line is compared as
// a prefix, so it can stop where the reader's own wording begins.
struct BrokenAsset {
    const char* name;
    const char* file;      // under Assets/GameAsset/
    const char* contents;  // nullptr: the file is removed
    const char* line;      // how the error line starts
};

TEST_F(BootPreloadTest, AFailedLoadStopsTheBootOnTheLaunchPageWithOneError) {
    // The cases cover unreadable content and missing files. In the dictionary case the keys 12 and
    // 012 differ as text but count as the same number, so the second row is a duplicate.
    const BrokenAsset cases[] = {
        // A row that says it is 5 bytes long, in a file of 2.
        {"table", "DataTables/UIForm.bytes", "\x05\x01",
         "Can not load data table 'Assets/GameAsset/DataTables/UIForm.bytes' from "
         "'Assets/GameAsset/DataTables/UIForm.bytes' with error message '"},
        {"configuration row of three fields", "Configs/GlobalConfig.csv", "x|Game.DefaultNicknames|Player\n",
         "Can not load config 'Assets/GameAsset/Configs/GlobalConfig.csv' from "
         "'Assets/GameAsset/Configs/GlobalConfig.csv' with error message '"},
        {"configuration missing", "Configs/GlobalConfig.csv", nullptr,
         "Can not load config 'Assets/GameAsset/Configs/GlobalConfig.csv'"},
        {"dictionary with a key twice", "Localization/uiText_English.csv", "Key|Text\n12|One\n012|Two\n",
         "Can not load dictionary 'Assets/GameAsset/Localization/uiText_English.csv' from "
         "'Assets/GameAsset/Localization/uiText_English.csv' with error message '"},
        {"asset-id table that is no XML", "Configs/ResourcesIdentification.xml", "<ResourcesIdentification><Res",
         "Can not load asset-id table 'Assets/GameAsset/Configs/ResourcesIdentification.xml' with error message '"},
        {"asset-id table missing", "Configs/ResourcesIdentification.xml", nullptr,
         "Can not load asset-id table 'Assets/GameAsset/Configs/ResourcesIdentification.xml' with error message '"},
        {"text settings missing", "Configs/TextSettings.json", nullptr,
         "Can not load text settings 'Assets/GameAsset/Configs/TextSettings.json' with error message '"},
        {"text settings that are no record", "Configs/TextSettings.json", "[1, 2]",
         "Can not load text settings 'Assets/GameAsset/Configs/TextSettings.json' with error message 'the settings "
         "asset is not a text-settings record"},
    };
    for (const BrokenAsset& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with a new run and an emptied run disk, so nothing saved by the case
        // before can affect it.
        NextRun();
        ClearRunDisk();
        // Read before the damage is done, because the same tree serves all the cases and the file
        // is put back at the end of the loop.
        const std::string original = ReadWholeFile(Tree() / (std::string(kGameAsset) + c.file));
        if (c.contents) {
            WriteGameAsset(c.file, c.contents);
        } else {
            RemoveGameAsset(c.file);
        }
        // Opened afresh for each case and before the start, so the count below covers this boot
        // alone.
        Platform::ScopedLogCapture log;
        StartIntoPreload();
        ASSERT_TRUE(StepUntil([&] { return Procedures().HasFailed(); }, 60));
        // Gives a boot that wrongly went on, or reported the failure again, plenty of frames to
        // show it before the checks.
        StepFrames(300);

        EXPECT_EQ(Procedures().CurrentProcedureName(), "ProcedurePreload") << "no silent wait, and no going on";
        EXPECT_EQ(Preload().FailedResourceCount(), 1);
        // The total becomes -1 when the preload is left, so any other value shows that it is still
        // being held.
        EXPECT_NE(Preload().TotalResourceCount(), -1);
        ASSERT_TRUE(FormOpen(UIFormType::LaunchUI)) << "the boot stops on the launch page";
        EXPECT_EQ(LaunchPageText(), "The game could not start: " + Procedures().FailureMessage());
        int boot = 0;
        // Counts the error lines that start with "Can not load"; rfind with position 0 matches at
        // the start only. Errors with another beginning are not counted.
        for (const auto& line : log.Lines())
            if (line.level == Platform::LogLevel::Error && line.text.rfind("Can not load", 0) == 0) {
                ++boot;
                EXPECT_EQ(line.text.rfind(c.line, 0), 0u) << line.text;
                EXPECT_EQ(line.text, Procedures().FailureMessage());
            }
        EXPECT_EQ(boot, 1);
        // Also recreates a file that the case had removed. An ASSERT that fails in this test body
        // ends the whole test, so no later case runs on a tree left damaged that way.
        WriteGameAsset(c.file, original);
    }
}

TEST_F(BootPreloadTest, ResourcesThatCannotStartStopTheBootAtTheSplash) {
    const std::filesystem::path package = MakePackage();
    {
        // Replaces the whole manifest. The stream is a temporary, so it is flushed and closed at
        // the end of the statement, before the run opens the package.
        std::ofstream(package / "manifest", std::ios::binary | std::ios::trunc) << "not a manifest\n";
    }
    Platform::ScopedLogCapture log;
    StartRun([&](GameFrameworkOptions& o) {
        std::string error;
        // The folder is still accepted with a broken manifest, so the error has to come from the
        // boot itself. A failed ASSERT here leaves only the lambda.
        ASSERT_TRUE(o.UseAssets(package.string(), error)) << error;
    });
    ASSERT_TRUE(StepUntil([&] { return Procedures().HasFailed(); }, 120));
    StepFrames(60);
    // The stop comes earlier than for a failed load: the launch page is not open yet, so the
    // message is checked on the procedures and not on a page.
    EXPECT_EQ(Procedures().CurrentProcedureName(), "ProcedureLaunch");
    EXPECT_FALSE(FormOpen(UIFormType::LaunchUI));
    EXPECT_FALSE(TimeManager::Init);
    EXPECT_EQ(Procedures().FailureMessage().rfind("The game's resources could not start: ", 0), 0u)
        << Procedures().FailureMessage();
    EXPECT_GE(log.Count(Platform::LogLevel::Error), 1);
}

TEST_F(BootPreloadTest, TheShippedPackageFormBootsLikeTheAssetTree) {
    const std::filesystem::path package = MakePackage();
    SeedButtonPressedEarlier();
    StartRun([&](GameFrameworkOptions& o) {
        std::string error;
        ASSERT_TRUE(o.UseAssets(package.string(), error)) << error;
        // Choosing a package leaves this mode off, while choosing an asset tree turns it on.
        EXPECT_FALSE(o.editorResourceMode);
    });
    EXPECT_TRUE(StepUntilProcedure("ProcedureMainGame")) << Procedures().FailureMessage();
    EXPECT_TRUE(StepUntilState("GameState_Anchor"));
}

TEST_F(BootPreloadTest, AssetsAreAPackageFolderOrAnAssetTree) {
    GameFrameworkOptions options;
    std::string error;
    // A refused path returns false and is named in the error text; the same options object then
    // accepts the real tree.
    EXPECT_FALSE(options.UseAssets((Tree() / "nothing-here").string(), error));
    EXPECT_NE(error.find("nothing-here"), std::string::npos) << error;
    EXPECT_TRUE(options.UseAssets(Tree().string(), error));
    EXPECT_TRUE(options.editorResourceMode);
    EXPECT_EQ(options.assetFolder, Tree().string());
}

// ---- the headless exit ----

TEST_F(BootPreloadTest, AHeadlessRunEndsWithTheBootFailureOrGoesOn) {
    SeedButtonPressedEarlier();
    StartRun();
    std::string failure;
    // A boot without a failure uses up its whole frame allowance: 120 asked for, 120 counted, exit
    // code 0 and an empty message.
    EXPECT_EQ(Framework().RunHeadless(120, failure), 0);
    EXPECT_TRUE(failure.empty());
    EXPECT_EQ(Frame(), 120);

    NextRun();
    WriteGameAsset("DataTables/GameItem.bytes", "\x7f");
    StartRun();
    // The failure becomes exit code 1, and its message is handed back through the second argument.
    EXPECT_EQ(Framework().RunHeadless(600, failure), 1);
    EXPECT_EQ(failure.rfind("Can not load data table 'Assets/GameAsset/DataTables/GameItem.bytes'", 0), 0u) << failure;
    EXPECT_LT(Frame(), 600) << "it stops at the failure";
}

// The executable itself: a boot that fails exits non-zero with the message on stderr.
TEST_F(BootPreloadTest, TheAgencyExecutableExitsNonZeroWhenTheBootFails) {
    // ctest names the build folder; a run without it, or without the executable, is a failure.
    const char* build = std::getenv("AGENCY_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "AGENCY_BUILD_DIR is not set (run the tests through ctest)";
    const std::filesystem::path agency = std::filesystem::path(build) / "app" / "agency";
    ASSERT_TRUE(std::filesystem::exists(agency)) << "the agency executable is not built at " << agency;

    // Sits beside the asset tree, not inside it, and is passed to both runs of the executable.
    const std::filesystem::path dataDir = Tree().parent_path() / "data";
    {
        // The press is stored on disk because the executable is a separate process that this test
        // cannot click in. The block ends the store's life before that process opens the folder.
        auto store = Platform::PreferenceStore::OpenOnDisk(dataDir.string());
        store->SetInt("ClickLaunchButton", 1);
        ASSERT_TRUE(store->Flush());
    }
    // The good run has to come first: the broken one overwrites the table and nothing restores it
    // within the loop.
    const struct {
        const char* name;
        bool broken;
        int exitCode;
    } runs[] = {{"good assets", false, 0}, {"a broken table", true, 1}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        if (run.broken) WriteGameAsset("DataTables/UIForm.bytes", "\x05\x01");
        // The single quotes keep paths with spaces whole in the shell, and 2>&1 sends stderr into
        // the pipe, which would otherwise carry stdout alone.
        const std::string command = "'" + agency.string() + "' --assets '" + Tree().string() + "' --data-dir '" +
                                    dataDir.string() + "' --seed 1 --clock 1735689600000 --frames 300 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        std::array<char, 4096> buffer{};
        while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
        const int status = ::pclose(pipe);
        // The exit code has a meaning only after a normal exit; a process ended by a signal fails
        // here and shows its output.
        ASSERT_TRUE(WIFEXITED(status)) << output;
        EXPECT_EQ(WEXITSTATUS(status), run.exitCode) << output;
        const bool reported =
            output.find("agency: boot failed: Can not load data table 'Assets/GameAsset/DataTables/UIForm.bytes'") !=
            std::string::npos;
        // Checks both directions: the broken run must print the message and the good run must not.
        EXPECT_EQ(reported, run.broken) << output;
    }
}

}  // namespace
}  // namespace QXGame::Testing
