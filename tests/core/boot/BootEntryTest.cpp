// The entry object: the framework slots it fills, what it hands the debugger, and what the
// launch installs before anything loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/boot/BootFixture.h"
#include "core/tools/DebugTool.h"
#include "devtools/DebugHandler.h"
#include "core/framework/ABTestTool.h"
#include "core/framework/PlayerPrefsKeyTool.h"
#include "core/framework/PlayerPrefsUtility.h"
#include "platform/resources/ConfigStore.h"
#include "platform/framework/FrameworkComponents.h"
#include "platform/kernel/Log.h"
#include "core/assets/AssetPackageManager.h"
#include "platform/resources/ResourceComponent.h"
#include "platform/storage/SettingsStore.h"
#include "platform/media/SoundComponent.h"
#include "platform/sdk/SdkServices.h"
#include "platform_services/SDKManager.h"

namespace QXGame::Testing {
namespace {

class BootEntryTest : public BootFixture {};

TEST_F(BootEntryTest, EveryFrameworkSlotIsFilledForTheRunAndEmptiedAfterIt) {
    StartRun();
    // The array copies the pointers as they are now. The check after the quit therefore needs a
    // second array, since this one would still hold the old addresses.
    const void* slots[] = {GameEntry::Base,     GameEntry::Config,     GameEntry::DataNode,   GameEntry::DataTable,
                           GameEntry::Debugger, GameEntry::Download,   GameEntry::Entity,     GameEntry::Event,
                           GameEntry::FileSystem, GameEntry::Fsm,      GameEntry::Localization, GameEntry::Network,
                           GameEntry::ObjectPool, GameEntry::Procedure, GameEntry::Resource,   GameEntry::Scene,
                           GameEntry::Setting,  GameEntry::Sound,      GameEntry::UI,         GameEntry::WebRequest};
    for (const void* slot : slots) EXPECT_NE(slot, nullptr);
    EXPECT_EQ(GameEntry::Procedure, &Procedures());
    ASSERT_NE(GameEntry::Resource->ResourceManager(), nullptr);
    // Converted to the interface type first, so both sides are compared as the same kind of
    // pointer.
    EXPECT_EQ(GameEntry::Resource->ResourceManager(), static_cast<Platform::IResourceManager*>(Framework().ResourceManager()));
    EXPECT_TRUE(GameEntry::Resource->EditorResourceMode()) << "the fixture is an asset tree";

    QuitRun();
    const void* after[] = {GameEntry::Base, GameEntry::Config, GameEntry::DataTable, GameEntry::Procedure,
                           GameEntry::Resource, GameEntry::Setting, GameEntry::UI, GameEntry::WebRequest};
    for (const void* slot : after) EXPECT_EQ(slot, nullptr);
}

TEST_F(BootEntryTest, TheDebuggerGetsTheDeveloperListsAndLocksInputWhileFullScreen) {
    const struct {
        bool enableDebug;
        bool gmButton;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enableDebug);
        // On the first pass there is no run to quit, and this only makes a new Host. On later
        // passes it ends the previous case's run before the setting is seeded.
        NextRun();
        // Must come before StartRun, because the run reads its settings from the disk as it
        // starts.
        SeedSetting("Test_Player_EnableDebug", c.enableDebug ? 1 : 0);
        StartRun();
        Platform::DebuggerComponent& debugger = *GameEntry::Debugger;
        const DebugHandler& handler = DebugHandler::Instance();
        // ASSERT and not EXPECT, since the lines below read the first entry of each list.
        ASSERT_EQ(debugger.CommandDatas().size(), handler.CommandDatas.size());
        ASSERT_EQ(debugger.InfoDatas().size(), handler.InfoDatas.size());
        // The contents are checked only when the developer lists are available; the sizes must
        // match either way.
        if (DebugHandler::Available) {
            EXPECT_EQ(debugger.CommandDatas()[0].name, "Open UI");
            // The search may match only at position 0, so a result of 0 means the text starts with
            // the prefix. The rest of the line can vary.
            EXPECT_EQ(debugger.InfoDatas()[0].value().rfind("TimeStamp : ", 0), 0u);
        }
        // The window needs both the stored setting and the developer tools. With either missing it
        // stays closed.
        EXPECT_EQ(debugger.ActiveWindow(), c.gmButton && DebugHandler::Available);
        EXPECT_TRUE(GetHost().Input().Enabled());
        debugger.SetFullWindow(true);
        EXPECT_FALSE(GetHost().Input().Enabled());
        debugger.SetFullWindow(false);
        EXPECT_TRUE(GetHost().Input().Enabled());
    }
}

TEST_F(BootEntryTest, TheLaunchSwitchesDebugLinesOffAndRecordsEveryWrittenSettingName) {
    // All three are switched on first, so finding them off afterwards proves that the launch did
    // it.
    DebugTool::EnableLog = DebugTool::EnableWarning = DebugTool::EnableError = true;
    StartRun();
    EXPECT_FALSE(DebugTool::EnableLog);
    EXPECT_FALSE(DebugTool::EnableWarning);
    EXPECT_FALSE(DebugTool::EnableError);
    NextRun();
    // These flags are static and would outlast the run, so NextRun has to bring back the values
    // from before the launch.
    EXPECT_TRUE(DebugTool::EnableLog) << "a new run in this process starts as the last began";
    StartRun();

    // A reference to the tool's own list, so the searches further down also see keys recorded
    // after this line.
    const auto& keys = PlayerPrefsKeyTool::Instance().GetAllKey();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "Setting.Language"), keys.end());
    GameEntry::Setting->SetInt("SomeNewSetting", 3);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "SomeNewSetting"), keys.end());
    (void)GameEntry::Setting->GetInt("OnlyEverRead", 0);
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "OnlyEverRead"), keys.end()) << "a read is not recorded";
}

// Entries written straight to the preference store (the package version, a drawn A/B group)
// were missing from the known-key list, so an archive round trip dropped them.
TEST_F(BootEntryTest, EveryKeyTheGameWritesReachesTheKnownKeysAndSurvivesAnArchiveRoundTrip) {
    StartRun();
    BootToMainGame(true);
    // Two groups of equal weight, so the draw can go either way. The test keeps whichever came out
    // and compares against it later.
    ABTestGroup experiment;
    experiment.experimentID = "TutorialSkipExperiment";
    experiment.ABTestDataList = {{1, 50, "a"}, {2, 50, "b"}};
    const std::int32_t group = experiment.GetExperimentGroup(&GetHost().Random());

    const auto& known = PlayerPrefsKeyTool::Instance().GetAllKey();
    // Walks every key in the store and not a fixed list, so a new direct write that skips the
    // recording fails here by name.
    for (const std::string& key : GameEntry::Preferences->GetAllKeys())
        EXPECT_NE(std::find(known.begin(), known.end(), key), known.end()) << key << " is not in the known-key list";

    // This is a copy, so it still holds the old values after the load below has replaced the
    // store's contents.
    const Platform::PrefEntries before = GameEntry::Preferences->Entries();
    ASSERT_TRUE(before.count(AssetPackageManager::GameVersionKey));
    // Exports the saved game to JSON and loads it straight back. A key missing from the known-key
    // list would be lost on the way.
    ASSERT_TRUE(PlayerPrefsUtility::LoadDataJson(PlayerPrefsUtility::GetDataJson()));
    EXPECT_EQ(GameEntry::Preferences->GetString(AssetPackageManager::GameVersionKey),
              std::get<std::string>(before.find(AssetPackageManager::GameVersionKey)->second));
    // The drawn group is stored under the experiment's id. The default of -1 makes a lost key
    // differ from both group numbers, 1 and 2.
    EXPECT_EQ(GameEntry::Preferences->GetInt(experiment.experimentID, -1), group);
}

// Saves made during a frame reach the store's writer once, at the end of that frame; a pause
// waits for the disk.
TEST_F(BootEntryTest, SavesReachTheWriterAtMostOnceAFrameAndAPauseWaitsForTheDisk) {
    StartRun();
    Platform::PreferenceStore& store = *GameEntry::Preferences;
    PressStart();
    // The counter is read after the button press, so only saves made in the frames below are
    // compared.
    std::uint64_t handed = store.StatesHandedOver();
    int framesThatSaved = 0;
    for (int i = 0; i < 120; ++i) {
        StepFrames(1);
        const std::uint64_t now = store.StatesHandedOver();
        // Compares neighbouring frames, not the total. Many proxies may save in one frame, but
        // together they may raise the counter by one at most.
        EXPECT_LE(now - handed, 1u) << "frame " << Frame();
        // The comparison adds 1 for a frame that handed over a state and 0 for one that did not.
        framesThatSaved += now != handed;
        handed = now;
    }
    // Without a lower bound the loop would also pass if nothing were ever saved.
    EXPECT_GT(framesThatSaved, 5) << "the boot makes its proxies and saves them";

    GameEntry::Setting->SetInt("SomeNewSetting", 3);
    GetHost().Lifecycle().InjectPause(1.0);
    // The same single frame delivers the pause and must finish the write. The disk is read right
    // after it, with no wait for the writer.
    StepFrames(1);
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(OnDisk().GetInt("SomeNewSetting", 0), 3) << "written before the pause frame ended";
}

TEST_F(BootEntryTest, StoredMutesSilenceTheirSoundGroups) {
    const struct {
        bool music, sound;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.music) + std::to_string(c.sound));
        NextRun();
        // Clears the mutes of the previous case. It has to come before the seeding, which writes
        // to whichever disk is current.
        ClearRunDisk();
        // Seeded only when true, so the unmuted cases also cover a missing key.
        if (c.music) SeedSetting("Setting.MusicMuted", 1);
        if (c.sound) SeedSetting("Setting.SoundMuted", 1);
        StartRun();
        const Platform::SoundComponent& sound = *GameEntry::Sound;
        EXPECT_EQ(sound.GetSoundGroup("Music")->mute, c.music);
        // One stored switch covers these three groups, while Music has its own. With only the
        // sound mute stored, these are silent and Music still plays.
        for (const char* group : {"Sound", "UISound", "Dubbing"}) EXPECT_EQ(sound.GetSoundGroup(group)->mute, c.sound) << group;
    }
}

TEST_F(BootEntryTest, TheOutsideServicesAreStartedOnceWhileTheProxiesAreMade) {
    // Without this the launch page would wait for its button and the wait below would run out.
    SeedButtonPressedEarlier();
    StartRun();
    ASSERT_TRUE(StepUntilProcedure("ProcedureAfterLoad"));
    EXPECT_TRUE(SDKManager::IsInitCalled());
    Platform::StandInSdks* sdks = Platform::StandInSdks::Current();
    ASSERT_NE(sdks, nullptr);
    EXPECT_TRUE(sdks->eventAnalytics.Started()) << "analytics start in the same step";
    // Fewer than two proxies exist while the services are already running, which shows that the
    // services start at the beginning of proxy creation and not after it.
    EXPECT_LT(ProxyManager::Instance()->CurrentProxyCount(), 2) << "the services do not wait for the proxies";
    ASSERT_TRUE(StepUntilProcedure("ProcedureMainGame"));
    // The second call comes after the boot has finished. The counts below must still be one, for
    // the activation event and for the social service alike.
    SDKManager::InitQXSDK();
    EXPECT_EQ(ProxyManager::Instance()->CurrentProxyCount(), 15) << "the 14 proxies and the test's probe";
    int activations = 0;
    for (const auto& line : sdks->eventAnalytics.Lines()) activations += line["#event_name"] == "device_active";
    EXPECT_EQ(activations, 1) << "a second call starts nothing";
    EXPECT_EQ(sdks->social.inits, 1);
}

}  // namespace
}  // namespace QXGame::Testing
