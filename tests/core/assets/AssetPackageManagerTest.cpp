/*
 * Checks the asset package manager in its three ways of play: editor simulation on a loose asset
 * folder, offline play on a packed folder, and host play against package servers run by the test.
 * The usual path is to install a manager with options and a mode, run the bring-up until a
 * callback reports, then load assets through the shared resource component. One table of files
 * feeds the folder, the package and the servers, so a test shows which source was read by altering
 * just one of them. Installing must come before the bring-up, and asynchronous results appear only
 * after frames are stepped.
 */
#include "core/assets/AssetPackageManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/assets/ResourceTestFixture.h"
#include "platform/kernel/Log.h"
#include "platform/resources/PrefabRegistry.h"

namespace QXGame {
namespace {

using Platform::HasAssetResult;
using Platform::LoadResourceStatus;
using Platform::LogLevel;
using Platform::ResourceMode;
using Platform::ScopedLogCapture;
using Testing::FileMap;

// The keys serve both as asset paths and as relative paths on disk, and the values are the bytes
// that loads are compared with. Adding an entry also changes what each package and server holds.
const FileMap kFiles = {
    {"Assets/GameAsset/Configs/GlobalConfig.csv", "Key,Value\nGame.Speed,1\n"},
    {"Assets/GameAsset/Configs/ResourcesIdentification.xml", "<R><Resource AssetID=\"1\" AssetPath=\"Assets/A\"/></R>"},
    {"Assets/GameAsset/Sounds/Click.wav", "RIFFwave"},
};
constexpr const char* kConfig = "Assets/GameAsset/Configs/GlobalConfig.csv";
constexpr const char* kSound = "Assets/GameAsset/Sounds/Click.wav";

// How one bring-up ended.
struct InitOutcome {
    // Counters rather than flags, so a callback that fires twice shows up as 2 and fails the
    // comparison with 1.
    int successes = 0;
    int failures = 0;
    std::string error;
    bool Done() const { return successes + failures > 0; }
};

// Keeps two separate temporary folders. _tree is the loose asset folder, while _root holds the
// package under package/DefaultPackage and the host-play data under data, so an edit to one source
// cannot leak into the other.
class AssetPackageManagerTest : public Testing::ResourceFixture {
protected:
    // The loose folder and the package start with equal content; a test that must tell them apart
    // edits one afterwards.
    void SetUp() override {
        ResourceFixture::SetUp();
        for (const auto& [path, bytes] : kFiles) _tree.Write(path, bytes);
        Testing::WritePackage(_root, "package/DefaultPackage", "1.0.0", kFiles);
    }

    std::string PackageFolder() const { return _root / "package/DefaultPackage"; }

    // Sets both local sources at once, so the mode and editor flag given to Install decide which
    // of them is read.
    AssetPackageManagerOptions LocalOptions() const {
        AssetPackageManagerOptions options;
        options.assetFolder = _tree.Path().string();
        options.packageFolder = PackageFolder();
        return options;
    }

    // The data folder is the same for each call within a test, so a second start, even against
    // another server, finds what an earlier one kept.
    AssetPackageManagerOptions HostOptions(const Testing::PackageServer& server) {
        AssetPackageManagerOptions options;
        options.contentServer = server.Origin();
        options.dataDir = _root / "data";
        options.httpClient = &Http();
        return options;
    }

    // Starts the bring-up and checks that nothing is reported inside the call.
    InitOutcome& Start() {
        // The callbacks write to the member, so it is cleared before each bring-up. A reference
        // returned by an earlier run therefore shows the values of the latest one.
        _outcome = {};
        Resource().InitResources({[this] { ++_outcome.successes; },
                                  [this](const std::string& e) {
                                      ++_outcome.failures;
                                      _outcome.error = e;
                                  }});
        EXPECT_FALSE(_outcome.Done()) << "the bring-up reports from a later frame";
        return _outcome;
    }

    // Brings the package up and waits for the outcome (with real time for loopback servers).
    InitOutcome& Run() {
        Start();
        // A wait that runs out fails the test but does not stop it; the caller then sees zero
        // successes and zero failures.
        EXPECT_TRUE(StepUntilReal([this] { return _outcome.Done(); }));
        return _outcome;
    }

    std::string LoadText(const std::string& path, LoadResourceStatus* status = nullptr) {
        std::string text = "<none>";
        Platform::LoadAssetCallbacks callbacks;
        // The cast is unchecked and is valid only because the load below asks for the Text kind.
        callbacks.success = [&](const std::string&, const std::shared_ptr<Platform::Asset>& asset, float,
                                const std::any&) { text = static_cast<const Platform::TextAsset&>(*asset).Text(); };
        callbacks.failure = [&](const std::string&, LoadResourceStatus s, const std::string&, const std::any&) {
            if (status) *status = s;
        };
        Resource().LoadAssetSync(path, Platform::AssetKind::Text, callbacks);
        return text;
    }

    Testing::TempFolder _tree;
    Testing::TempFolder _root;
    InitOutcome _outcome;
};

TEST_F(AssetPackageManagerTest, PlayModeFollowsTheFrameworkModes) {
    struct ModeCase {
        const char* name;
        ResourceMode mode;
        bool editor;
        bool starts;
        int32_t playMode;
    };
    // The first row pairs the editor flag with Updatable to show that the flag outranks the mode.
    // Updatable without the flag is host play, which needs a server and has its own tests below.
    const std::vector<ModeCase> cases = {
        {"editor resource mode wins", ResourceMode::Updatable, true, true, AssetPackageManager::PlayModeEditorSimulate},
        {"package mode is offline play", ResourceMode::Package, false, true, AssetPackageManager::PlayModeOffline},
        {"unspecified cannot start", ResourceMode::Unspecified, false, false, AssetPackageManager::PlayModeNone},
        {"updatable while playing cannot start", ResourceMode::UpdatableWhilePlaying, false, false,
         AssetPackageManager::PlayModeNone},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture per case, opened before Install, keeps the error count to this case
        // alone: 0 for a start, 1 for a refusal.
        ScopedLogCapture log;
        AssetPackageManager& manager = Install(LocalOptions(), c.mode, c.editor);
        InitOutcome& outcome = Run();
        EXPECT_EQ(manager.PlayMode(), c.playMode);
        EXPECT_EQ(outcome.successes, c.starts ? 1 : 0);
        EXPECT_EQ(outcome.failures, c.starts ? 0 : 1);
        EXPECT_EQ(log.Count(LogLevel::Error), c.starts ? 0 : 1);
        // A refused mode must be named in the error line. Nothing was brought up, so the load
        // checks below do not apply.
        if (!c.starts) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, Platform::ResourceModeName(c.mode)));
            continue;
        }
        EXPECT_TRUE(log.Contains(LogLevel::Info, "资源包初始化成功！"));
        // Holds for both starting modes, since the asset folder and the package are still equal
        // here.
        EXPECT_EQ(LoadText(kConfig), kFiles.at(kConfig));
        EXPECT_EQ(Resource().HasAsset(kSound), HasAssetResult::AssetOnDisk);
        EXPECT_EQ(Resource().HasAsset("Assets/GameAsset/Configs/Nothing.csv"), HasAssetResult::NotExist);
    }
}

TEST_F(AssetPackageManagerTest, OfflinePlayReadsTheShippedPackageAndRemembersItsVersion) {
    // The asset folder differs from the package: offline play must not read it.
    _tree.Write(kConfig, "edited after packing");
    ScopedLogCapture log;
    AssetPackageManager& manager = Install(LocalOptions(), ResourceMode::Package);
    ASSERT_EQ(Run().successes, 1);
    EXPECT_TRUE(manager.IsInitialised());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Request package Version : 1.0.0"));
    // The 1.0.0 given to WritePackage in SetUp travels through the package into the preferences,
    // under the same key that the host-play fallback depends on.
    EXPECT_EQ(Prefs().GetString(AssetPackageManager::GameVersionKey), "1.0.0");
    EXPECT_FALSE(Prefs().IsDirty()) << "the remembered version is flushed";
    EXPECT_EQ(LoadText(kConfig), kFiles.at(kConfig));
}

// The counterpart of the offline test: the options and mode are the same and only the editor flag
// differs. The edited text matches nothing in the package, so it can only come from the loose
// folder, where edits need no repacking.
TEST_F(AssetPackageManagerTest, EditorSimulationReadsTheAssetFolderAsItIs) {
    _tree.Write(kConfig, "edited in the editor");
    AssetPackageManager& manager = Install(LocalOptions(), ResourceMode::Package, true);
    ASSERT_EQ(Run().successes, 1);
    EXPECT_EQ(manager.PlayMode(), AssetPackageManager::PlayModeEditorSimulate);
    EXPECT_EQ(LoadText(kConfig), "edited in the editor");
}

// A developer's tree may hold links, but a link that resolves outside it is never followed,
// whether it names a file or a folder on the way.
TEST_F(AssetPackageManagerTest, EditorSimulationRefusesLinksThatLeadOutOfTheAssetFolder) {
    // The link targets sit in _root, a different temporary folder, so resolving the links leaves
    // the asset folder.
    _root.Write("secret.txt", "outside");
    _root.Write("elsewhere/inner.txt", "outside too");
    namespace fs = std::filesystem;
    fs::create_symlink(_root.Path() / "secret.txt", _tree.Path() / "Assets/GameAsset/Configs/Secret.csv");
    fs::create_directory_symlink(_root.Path() / "elsewhere", _tree.Path() / "Assets/GameAsset/Linked");
    // Points back at a real file within the asset folder, which shows that being a link is not by
    // itself a reason for refusal.
    fs::create_symlink(_tree.Path() / kConfig, _tree.Path() / "Assets/GameAsset/Configs/Alias.csv");
    Install(LocalOptions(), ResourceMode::Package, true);
    ASSERT_EQ(Run().successes, 1);
    EXPECT_EQ(LoadText("Assets/GameAsset/Configs/Alias.csv"), kFiles.at(kConfig)) << "a link inside the tree is fine";
    for (const char* path : {"Assets/GameAsset/Configs/Secret.csv", "Assets/GameAsset/Linked/inner.txt"}) {
        SCOPED_TRACE(path);
        LoadResourceStatus status = LoadResourceStatus::Success;
        EXPECT_EQ(LoadText(path, &status), "<none>");
        EXPECT_EQ(status, LoadResourceStatus::AssetError);
        // The query and the load answer differently for a refused link: HasAsset calls it absent,
        // while the load fails with AssetError.
        EXPECT_EQ(Resource().HasAsset(path), HasAssetResult::NotExist);
    }
}

TEST_F(AssetPackageManagerTest, OfflineFileChangedAfterPackingIsRefused) {
    Install(LocalOptions(), ResourceMode::Package);
    ASSERT_EQ(Run().successes, 1);
    // The edit comes after a successful bring-up, so it has to be caught when the file is loaded.
    // Old and new text are both 23 bytes long, with only the digit 1 turned into 9, so comparing
    // sizes would not notice it.
    _root.Write("package/DefaultPackage/" + std::string(kConfig), "Key,Value\nGame.Speed,9\n");
    LoadResourceStatus status = LoadResourceStatus::Success;
    EXPECT_EQ(LoadText(kConfig, &status), "<none>");
    EXPECT_EQ(status, LoadResourceStatus::AssetError);
    // Other files are still served.
    EXPECT_EQ(LoadText("Assets/GameAsset/Configs/ResourcesIdentification.xml"),
              kFiles.at("Assets/GameAsset/Configs/ResourcesIdentification.xml"));
}

TEST_F(AssetPackageManagerTest, OfflineBringUpFailuresAreOneErrorLineAndTheFailureCallback) {
    struct FailureCase {
        const char* name;
        // Runs after the package is written and before Install, so the bring-up meets exactly one
        // kind of damage.
        std::function<void()> breakIt;
        const char* fragment;
    };
    // The last row replaces the manifest with one tab-separated line whose path, ../x, points out
    // of the package folder.
    const std::vector<FailureCase> cases = {
        {"no package folder", [this] { std::filesystem::remove_all(PackageFolder()); },
         "资源包初始化失败：package folder"},
        {"no version file", [this] { std::filesystem::remove(PackageFolder() + "/version"); },
         "cannot read the version"},
        {"bad manifest", [this] { _root.Write("package/DefaultPackage/manifest", "../x\t1\tab\n"); },
         "bad manifest"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Repacks to undo the damage of the previous case; the first one removes the whole folder.
        Testing::WritePackage(_root, "package/DefaultPackage", "1.0.0", kFiles);
        c.breakIt();
        ScopedLogCapture log;
        Install(LocalOptions(), ResourceMode::Package);
        InitOutcome& outcome = Run();
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_EQ(outcome.successes, 0);
        // Exactly one line is required, so the two checks that follow, for the expected fragment
        // and for the text given to the callback, must both match that same line.
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.fragment));
        EXPECT_TRUE(log.Contains(LogLevel::Error, outcome.error));
        LoadResourceStatus status = LoadResourceStatus::Success;
        EXPECT_EQ(LoadText(kConfig, &status), "<none>");
        // After a failed bring-up a load reports NotReady, as opposed to the AssetError given for
        // a single bad file in a running package.
        EXPECT_EQ(status, LoadResourceStatus::NotReady);
    }
}

TEST_F(AssetPackageManagerTest, InitResourcesRunsOnce) {
    Install(LocalOptions(), ResourceMode::Package);
    ASSERT_EQ(Run().successes, 1);
    ScopedLogCapture log;
    int failures = 0;
    // Calls the component directly instead of using Start, because a repeated bring-up is refused
    // inside the call, which Start would flag as an error. No frame is stepped before the count is
    // checked.
    Resource().InitResources({[] { FAIL() << "second bring-up"; }, [&](const std::string&) { ++failures; }});
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(AssetPackageManagerTest, ComponentWithoutManagerReportsFailure) {
    Platform::ResourceComponent bare;
    ScopedLogCapture log;
    int failures = 0;
    // This component is separate from the fixture's and has no manager set. It too must report
    // within the call, as no frames are stepped here.
    bare.InitResources({{}, [&](const std::string&) { ++failures; }});
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "You must set resource manager first."));
}

// ---- host play -------------------------------------------------------------------------------

TEST_F(AssetPackageManagerTest, HostPlayFetchesVerifiesAndKeepsTheFiles) {
    // The version differs from the 1.0.0 of the local package, so finding 2.0.1 in the preferences
    // proves that it came from the server.
    Testing::PackageServer server("2.0.1", kFiles);
    ScopedLogCapture log;
    AssetPackageManager& manager = Install(HostOptions(server), ResourceMode::Updatable);
    EXPECT_EQ(manager.HostServerURL(), server.Origin() + "/CDN/Android/v1.0");
    EXPECT_EQ(manager.FallbackHostServerURL(), manager.HostServerURL());
    ASSERT_EQ(Run().successes, 1) << _outcome.error;
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(manager.PlayMode(), AssetPackageManager::PlayModeHost);
    EXPECT_EQ(Prefs().GetString(AssetPackageManager::GameVersionKey), "2.0.1");
    // The version request carries the host clock's time (no cache answers it), the manifest
    // request the version it is for.
    const std::string stamp = server.Param("version", "t");
    // Stops here if the parameter is missing, because std::stoll throws on an empty string.
    ASSERT_FALSE(stamp.empty());
    EXPECT_GE(std::stoll(stamp), Testing::kTestStartUnixMs);
    EXPECT_LE(std::stoll(stamp), GetHost().Clock().NowUnixMs());
    EXPECT_EQ(server.Param("manifest", "version"), "2.0.1");
    // Checked before anything is loaded, so the downloads belong to the bring-up and not to the
    // first use of an asset.
    for (const auto& [path, bytes] : kFiles) {
        EXPECT_EQ(server.Requests(path), 1) << path;
        EXPECT_TRUE(std::filesystem::exists(_root / ("data/DefaultPackage/files/" + path))) << path;
    }
    EXPECT_EQ(LoadText(kConfig), kFiles.at(kConfig));

    // A later start with everything in the data folder fetches no file again.
    Install(HostOptions(server), ResourceMode::Updatable);
    ASSERT_EQ(Run().successes, 1) << _outcome.error;
    // The server's count covers both starts, so a value still at 1 means the second start used the
    // kept file.
    EXPECT_EQ(server.Requests(kConfig), 1);
    EXPECT_EQ(LoadText(kConfig), kFiles.at(kConfig));
}

TEST_F(AssetPackageManagerTest, HostPlayRefusesATamperedFile) {
    Testing::PackageServer server("2.0.1", kFiles);
    // Only the answer for this one path is replaced; the other files arrive as packed.
    server.ServeInstead(kConfig, "Key,Value\nGame.Speed,1000\n");
    ScopedLogCapture log;
    Install(HostOptions(server), ResourceMode::Updatable);
    InitOutcome& outcome = Run();
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.failures, 1);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "资源下载失败："));
    EXPECT_TRUE(log.Contains(LogLevel::Error, kConfig));
    EXPECT_EQ(server.Requests(kConfig), 4) << "the first try and three retries";
    // Refused bytes must not stay under the final path, since a later start takes kept files from
    // there without asking the server again.
    EXPECT_FALSE(std::filesystem::exists(_root / ("data/DefaultPackage/files/" + std::string(kConfig))));
    LoadResourceStatus status = LoadResourceStatus::Success;
    EXPECT_EQ(LoadText(kConfig, &status), "<none>");
    EXPECT_NE(status, LoadResourceStatus::Success);
}

TEST_F(AssetPackageManagerTest, HostPlayWithTheServerDownReportsFailureAndIgnoresTheRememberedVersion) {
    {
        Testing::PackageServer server("1.0.0", kFiles);
        Install(HostOptions(server), ResourceMode::Updatable);
        ASSERT_EQ(Run().successes, 1) << _outcome.error;
    }
    // Same address, nobody listening any more; version 1.0.0 is remembered and fully kept.
    Testing::PackageServer gone("1.0.0", kFiles);
    // Built while the server still runs; the bring-up below then finds nobody at that address.
    AssetPackageManagerOptions options = HostOptions(gone);
    gone.Stop();
    // Makes sure a version is remembered, so the failure below cannot be put down to a missing
    // one.
    ASSERT_EQ(Prefs().GetString(AssetPackageManager::GameVersionKey), "1.0.0");
    ScopedLogCapture log;
    Install(options, ResourceMode::Updatable);
    InitOutcome& outcome = Run();
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.failures, 1);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    // An unanswered version request ends the start, even with a complete older version at hand.
    // The fallback in the next test needs the server to name a version first.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot reach"));
}

TEST_F(AssetPackageManagerTest, HostPlayFallsBackToTheRememberedVersionOnlyWhenItIsComplete) {
    Testing::PackageServer first("1.0.0", kFiles);
    Install(HostOptions(first), ResourceMode::Updatable);
    ASSERT_EQ(Run().successes, 1) << _outcome.error;
    first.Stop();

    // Only the config differs from 1.0.0, so the kept copy of that file is the one at risk while a
    // newer version comes in.
    FileMap newer = kFiles;
    newer[kConfig] = "Key,Value\nGame.Speed,2\n";
    // 2.0.0 comes out, but one of its files arrives tampered: that start fails, and 2.0.0 is
    // not remembered, since its files never all came in.
    {
        Testing::PackageServer tampered("2.0.0", newer);
        tampered.ServeInstead(kConfig, "Key,Value\nGame.Speed,7\n");
        Install(HostOptions(tampered), ResourceMode::Updatable);
        EXPECT_EQ(Run().failures, 1);
        EXPECT_EQ(Prefs().GetString(AssetPackageManager::GameVersionKey), "1.0.0");
    }
    // The server names 3.0.0 but cannot deliver its manifest.
    Testing::PackageServer second("3.0.0", newer);
    // The version request still succeeds, which is what separates this case from a server that is
    // down.
    second.Fail("manifest");
    {
        ScopedLogCapture log;
        Install(HostOptions(second), ResourceMode::Updatable);
        ASSERT_EQ(Run().successes, 1) << _outcome.error;
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        // Also shows that the failed 2.0.0 start did not overwrite the 1.0.0 copy of the config.
        EXPECT_EQ(LoadText(kConfig), kFiles.at(kConfig)) << "the remembered version's files";
        EXPECT_EQ(Prefs().GetString(AssetPackageManager::GameVersionKey), "1.0.0");
    }
    // With one of its files gone from the data folder the remembered version is not used.
    std::filesystem::remove(_root / ("data/DefaultPackage/files/" + std::string(kSound)));
    {
        ScopedLogCapture log;
        Install(HostOptions(second), ResourceMode::Updatable);
        InitOutcome& outcome = Run();
        EXPECT_EQ(outcome.successes, 0);
        EXPECT_EQ(outcome.failures, 1);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        // The table has three files and one was deleted, hence the count of 1 in the message. An
        // incomplete set is refused as a whole.
        EXPECT_TRUE(log.Contains(LogLevel::Error, "remembered version 1.0.0 lacks 1 file(s)"));
    }
    // And with no remembered version there is nothing to fall back on.
    Prefs().DeleteKey(AssetPackageManager::GameVersionKey);
    {
        ScopedLogCapture log;
        Install(HostOptions(second), ResourceMode::Updatable);
        InitOutcome& outcome = Run();
        EXPECT_EQ(outcome.failures, 1);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "no package version is remembered"));
    }
}

TEST_F(AssetPackageManagerTest, HostPlayRefusesAPlainHttpServerOffLoopback) {
    AssetPackageManagerOptions options;
    options.contentServer = "http://cdn.example.com";
    options.dataDir = _root / "data";
    options.httpClient = &Http();
    ScopedLogCapture log;
    Install(options, ResourceMode::Updatable);
    // The address is turned down during the bring-up, not by Install, so the refusal arrives
    // through the ordinary failure callback.
    InitOutcome& outcome = Run();
    EXPECT_EQ(outcome.failures, 1);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "资源包初始化失败：refused content server address"));
}

// ---- loads, releases, scenes -----------------------------------------------------------------

TEST_F(AssetPackageManagerTest, AsyncLoadsOfOneFrameCompleteByPriorityThenRequestOrder) {
    Install(LocalOptions(), ResourceMode::Package);
    ASSERT_EQ(Run().successes, 1);
    std::vector<std::string> order;
    auto load = [&](const std::string& tag, const char* path, int32_t priority) {
        Platform::LoadAssetCallbacks callbacks;
        // The tag is captured by copy because the callback runs in a later frame, after the helper
        // and its arguments are gone. The list outlives the frame step and can be held by
        // reference.
        callbacks.success = [&order, tag](const std::string&, const std::shared_ptr<Platform::Asset>&, float,
                                          const std::any& userData) {
            order.push_back(tag + ":" + std::any_cast<std::string>(userData));
        };
        // The user data must be wrapped as a std::string, since the any_cast in the callback
        // throws for any other type, a plain literal included.
        Resource().LoadAsset(path, Platform::AssetKind::Any, priority, callbacks, std::string("data-" + tag));
    };
    load("low", kConfig, 10);
    load("high", kSound, 50);
    load("low2", kConfig, 10);
    EXPECT_TRUE(order.empty());
    StepFrames(1);
    // Requested as low, high, low2 with priorities 10, 50, 10: the 50 goes first and the equal
    // tens keep their request order, all within a single frame.
    EXPECT_EQ(order, (std::vector<std::string>{"high:data-high", "low:data-low", "low2:data-low2"}));
}

TEST_F(AssetPackageManagerTest, ReleasingKeepsAnObjectWhileLoadsHoldItAndStartsTheCleanerOnce) {
    AssetPackageManager& manager = Install(LocalOptions(), ResourceMode::Package);
    Resource().SetAssetAutoReleaseInterval(2.0f);
    EXPECT_EQ(manager.AssetAutoReleaseInterval(), 2.0f);
    ASSERT_EQ(Run().successes, 1);
    std::shared_ptr<Platform::Asset> first, second;
    Platform::LoadAssetCallbacks keepFirst{[&](auto&, auto& a, auto, auto&) { first = a; }, {}};
    Platform::LoadAssetCallbacks keepSecond{[&](auto&, auto& a, auto, auto&) { second = a; }, {}};
    Resource().LoadAssetSync(kConfig, Platform::AssetKind::Text, keepFirst);
    Resource().LoadAssetSync(kConfig, Platform::AssetKind::Text, keepSecond);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second) << "one object per path";
    // Counts loads, not shared pointers: two loads give 2, and the count later drops to 0 while
    // both variables still point at the object.
    EXPECT_EQ(manager.HandleCount(first.get()), 2);

    Resource().UnloadAsset(first.get());
    EXPECT_EQ(manager.HandleCount(first.get()), 1);
    EXPECT_FALSE(manager.CleanerRunning());
    // Well past the 2 second interval, yet the object stays because one load still holds it and no
    // cleaner has started.
    StepSeconds(5.0);
    EXPECT_EQ(manager.Package().LoadedAssetCount(), 1);

    Resource().UnloadAsset(first.get());
    EXPECT_EQ(manager.HandleCount(first.get()), 0);
    // The cleaner starts with the release that brings a count to zero, not with the first release.
    EXPECT_TRUE(manager.CleanerRunning());
    // Taken with the cleaner already running, so a second cleaner would show up as a higher
    // number.
    const int routines = GetScheduler().Count();
    // Releasing something never loaded does nothing, and a second object's last release does
    // not start another cleaner.
    Platform::TextAsset stranger("Assets/Stranger.txt", "");
    Resource().UnloadAsset(&stranger);
    std::shared_ptr<Platform::Asset> sound;
    Resource().LoadAssetSync(kSound, Platform::AssetKind::Sound, {[&](auto&, auto& a, auto, auto&) { sound = a; }, {}});
    Resource().UnloadAsset(sound.get());
    EXPECT_EQ(GetScheduler().Count(), routines);

    // Just over one 2 second interval. The package must drop both the config and the sound, though
    // the test's own shared pointers still keep the objects alive.
    StepSeconds(2.5);
    EXPECT_EQ(manager.Package().LoadedAssetCount(), 0) << "the cleaner dropped the unheld objects";
    // Paused game time holds the cleaner back.
    Resource().LoadAssetSync(kConfig, Platform::AssetKind::Text, keepFirst);
    // The reload above has overwritten the pointer, so this releases the object of the new load
    // and not the one already dropped.
    Resource().UnloadAsset(first.get());
    GetTime().timeScale = 0.0f;
    // Five intervals of stepping, but with a time scale of zero no game time passes for the
    // cleaner.
    StepSeconds(10.0);
    EXPECT_EQ(manager.Package().LoadedAssetCount(), 1);
}

TEST_F(AssetPackageManagerTest, ScenesLoadAndUnloadInLaterFrames) {
    const std::string scenePath = "Assets/GameAsset/Scenes/TestScene/TestScene.scene";
    // The registry is reached through the class and not through the fixture, so the entry is
    // removed again at the end of the test. The builder adds a child that later proves it ran.
    Platform::PrefabRegistry::Register(scenePath, [](Platform::GameObject& root) { root.GetScene().Create("Map", root.Ref()); });
    AssetPackageManager& manager = Install(LocalOptions(), ResourceMode::Package);
    ASSERT_EQ(Run().successes, 1);

    std::vector<std::string> events;
    Resource().LoadScene(scenePath, 0,
                         {[&](const std::string& name, float, const std::any&) { events.push_back("loaded " + name); },
                          [&](const std::string& name, LoadResourceStatus, const std::string&, const std::any&) {
                              events.push_back("failed " + name);
                          }});
    Resource().LoadScene("Assets/GameAsset/Scenes/None.scene", 0,
                         {{}, [&](const std::string& name, LoadResourceStatus status, const std::string&, const std::any&) {
                              events.push_back("failed " + name + " " + Platform::LoadResourceStatusName(status));
                          }});
    EXPECT_TRUE(events.empty());
    StepFrames(1);
    // Both requests settle in the same frame, in request order. The path without a registered
    // builder fails with NotExist.
    EXPECT_EQ(events, (std::vector<std::string>{"loaded " + scenePath, "failed Assets/GameAsset/Scenes/None.scene NotExist"}));
    ASSERT_TRUE(GetScene().FindRoot("TestScene").IsAlive());
    // The root object is named after the scene file without its folder and extension, and the
    // builder's child hangs below it.
    EXPECT_TRUE(GetScene().Find("TestScene/Map").IsAlive());
    EXPECT_TRUE(manager.HasScene(scenePath));

    events.clear();
    Resource().UnloadScene("Assets/GameAsset/Scenes/Other.scene",
                           {[&](const std::string&, const std::any&) { events.push_back("unloaded other"); }, {}});
    Resource().UnloadScene(scenePath, {[&](const std::string& name, const std::any&) { events.push_back("unloaded " + name); }, {}});
    EXPECT_TRUE(events.empty());
    // The manager forgets the scene within the call, while the callback waits for a later frame.
    EXPECT_FALSE(manager.HasScene(scenePath));
    StepFrames(3);
    // Comparing the whole list also shows that unloading a scene that was never loaded does not
    // call its success callback.
    EXPECT_EQ(events, std::vector<std::string>{"unloaded " + scenePath});
    EXPECT_FALSE(GetScene().FindRoot("TestScene").IsAlive());
    Platform::PrefabRegistry::Unregister(scenePath);
}

}  // namespace
}  // namespace QXGame
