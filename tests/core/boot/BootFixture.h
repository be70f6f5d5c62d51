#pragma once
// Headless boots of the whole game for the boot tests: an asset tree made from
// tests/fixtures/boot (its table sources compiled the way tablec compiles them) in a temporary
// folder, the saved game on a memory disk that outlives each run, and helpers to start a run,
// quit it through the app's life cycle, and start the next one.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/audio/BGMManager.h"
#include "core/data/BaseProxy.h"
#include "platform/framework/GameEntry.h"
#include "core/boot/GameFramework.h"
#include "core/states/GameStateManager.h"
#include "core/states/GameStateServices.h"
#include "core/launch/LaunchPage.h"
#include "core/boot/ProcedureBase.h"
#include "core/boot/ProcedureMainGame.h"
#include "core/data/ProxyManager.h"
#include "core/audio/SoundExtension.h"
#include "core/framework/SaveGate.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/resources/PackageFetcher.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/UIComponent.h"
#include "platform/media/VideoPlayer.h"
#include "support/HostFixture.h"
#include "tables/ContentValidator.h"
#include "tables/TableRegistry.h"
#include "ui/UiDriver.h"

namespace QXGame::Testing {

inline std::filesystem::path BootSourceDir() {
    const char* dir = std::getenv("AGENCY_SOURCE_DIR");
    // Outside ctest, the tree this file sits in.
    return dir ? std::filesystem::path(dir) : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Records the enter-game hook; registered after the game's 14 proxies.
struct BootProbeModel : BaseModel {};
class BootProbeProxy final : public AbstractBaseProxy {
public:
    explicit BootProbeProxy(std::string key) : AbstractBaseProxy(std::move(key)) {}
    static inline int EnterGameCalls = 0;
    void EnterGameSuccess() override { ++EnterGameCalls; }
    BaseModel& ProxyData() override { return _model; }
    std::string ProxyDataJson() const override { return "{}"; }

private:
    BootProbeModel _model;
};

class BootFixture : public HostFixture {
protected:
    static constexpr const char* kDataDir = "/agency";
    static constexpr const char* kGameAsset = "Assets/GameAsset/";

    void SetUp() override {
        HostFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "agency-boot-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _root = pattern;
        _disk = std::make_shared<Platform::MemoryFileSystem>();
        BuildAssetTree(_root / "tree");
        ResetRunState();
    }

    void TearDown() override {
        EndRun();
        ResetRunState();
        HostFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(_root, ec);
    }

    // ---- the asset tree ----
    std::filesystem::path Tree() const { return _root / "tree"; }
    // A file of the tree by its path under Assets/GameAsset/.
    void WriteGameAsset(const std::string& rel, const std::string& bytes) {
        std::filesystem::path p = Tree() / (std::string(kGameAsset) + rel);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
    void RemoveGameAsset(const std::string& rel) { std::filesystem::remove(Tree() / (std::string(kGameAsset) + rel)); }
    // The same tree as a package folder (version, manifest and files, as tools/packc writes it).
    std::filesystem::path MakePackage() {
        const std::filesystem::path package = _root / "package";
        Platform::PackageManifest manifest;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Tree())) {
            if (!entry.is_regular_file()) continue;
            const std::string rel = std::filesystem::relative(entry.path(), Tree()).generic_string();
            const std::string bytes = ReadWholeFile(entry.path());
            std::filesystem::create_directories((package / rel).parent_path());
            std::ofstream(package / rel, std::ios::binary) << bytes;
            manifest.files.push_back({rel, static_cast<int64_t>(bytes.size()), Platform::Sha256Hex(bytes)});
        }
        std::ofstream(package / "version", std::ios::binary) << "1.0.0\n";
        std::ofstream(package / "manifest", std::ios::binary) << manifest.ToText();
        return package;
    }

    // ---- runs ----
    // Starts a run on the current Host (the asset tree in editor simulation unless told).
    GameFramework& StartRun(const std::function<void(GameFrameworkOptions&)>& tweak = {}) {
        GameFrameworkOptions options;
        std::string error;
        EXPECT_TRUE(options.UseAssets(Tree().string(), error)) << error;
        options.dataDir = kDataDir;
        options.preferenceFileSystem = _disk;
        if (tweak) tweak(options);
        _framework = std::make_unique<GameFramework>(GetHost(), options);
        // The probe joins the game's proxies so a test sees the enter-game hook.
        ProxyManager::Instance()->ProxyInitDataList.push_back(ProxyInitData::Of<BootProbeProxy>());
        _framework->Start();
        _driver = std::make_unique<UiDriver>(GetHost(), *GameEntry::UI);
        return *_framework;
    }
    // Quits the run the way the app does (a quit delivered by one frame), then lets it go.
    // A run on the shipped content: the asset tree the build lays out under $AGENCY_BUILD_DIR
    // (ctest sets it). False, with the reason as a failure, when that tree is not there.
    bool StartShippedRun() {
        const char* build = std::getenv("AGENCY_BUILD_DIR");
        if (!build) {
            ADD_FAILURE() << "AGENCY_BUILD_DIR is not set (run the tests through ctest)";
            return false;
        }
        const std::string shipped = (std::filesystem::path(build) / "assets").string();
        if (!std::filesystem::exists(shipped + "/Assets/GameAsset/DataTables")) {
            ADD_FAILURE() << "build agency_assets first";
            return false;
        }
        StartRun([&](GameFrameworkOptions& o) {
            std::string error;
            EXPECT_TRUE(o.UseAssets(shipped, error)) << error;
        });
        return true;
    }
    void QuitRun() {
        if (!_framework) return;
        GetHost().Lifecycle().InjectQuit();
        StepFrames(1);
        EndRun();
    }
    // The next run: a new Host whose wall clock starts `laterMs` after this one's.
    void NextRun(int64_t laterMs = 60000) {
        QuitRun();
        ResetRunState();
        _startUnixMs += laterMs;
        Recreate(TestHostOptions(1, _startUnixMs));
    }

    // Writes an int setting into the saved game before a run (as an earlier run would have).
    void SeedSetting(const std::string& key, int32_t value) {
        Platform::PreferenceStore store(_disk, kDataDir);
        store.SetInt(key, value);
        ASSERT_TRUE(store.Flush());
    }
    // The saved game as a new run would read it from the disk now.
    Platform::PreferenceStore OnDisk() { return Platform::PreferenceStore(_disk, kDataDir); }
    // A later start: the launch page's button was pressed in an earlier run.
    void SeedButtonPressedEarlier() { SeedSetting("ClickLaunchButton", 1); }
    // A new device: the saved game is gone.
    void ClearRunDisk() { _disk = std::make_shared<Platform::MemoryFileSystem>(); }

    GameFramework& Framework() { return *_framework; }
    ProcedureComponent& Procedures() { return _framework->Procedures(); }
    UiDriver& Driver() { return *_driver; }
    bool FormOpen(UIFormType id) { return Driver().FindForm(static_cast<int32_t>(id)) != nullptr; }
    bool StepUntilProcedure(const std::string& name, int frames = 600) {
        return StepUntil([&] { return Procedures().CurrentProcedureName() == name || Procedures().HasFailed(); },
                         frames) &&
               Procedures().CurrentProcedureName() == name;
    }
    bool StepUntilState(const std::string& name, int frames = 600) {
        return StepUntil([&] { return GameStateManager::CurrentStateName() == name; }, frames);
    }
    // First start: the launch page opens with its start button, which the player presses.
    void PressStart() {
        ASSERT_TRUE(Driver().UntilForm(static_cast<int32_t>(UIFormType::LaunchUI), 5.0));
        const DriverResult pressed = Driver().Click(static_cast<int32_t>(UIFormType::LaunchUI), "button");
        ASSERT_TRUE(pressed.ok) << pressed.reason;
    }
    // Boots up to the main game: the first start presses the button, later ones do not need to.
    void BootToMainGame(bool firstStart) {
        if (firstStart) PressStart();
        ASSERT_TRUE(StepUntilProcedure("ProcedureMainGame")) << Procedures().FailureMessage();
    }

    std::vector<int32_t> guides;
    int popups = 0;

private:
    void EndRun() {
        _driver.reset();
        _framework.reset();
    }

    void ResetRunState() {
        GameStateServices::Reset();
        GameStateServices::ExecuteGuide = [this](int32_t key) { guides.push_back(key); };
        ProcedureMainGame::StartUpPopupHook = [this] { ++popups; };
        BootProbeProxy::EnterGameCalls = 0;
        SaveGate::Reset();
    }

    void BuildAssetTree(const std::filesystem::path& tree) {
        const std::filesystem::path fixture = BootSourceDir() / "tests" / "fixtures" / "boot";
        for (const auto& entry : std::filesystem::directory_iterator(fixture / "tables")) {
            const std::string name = entry.path().stem().string();
            const TableInfo* table = FindTable(name);
            ASSERT_NE(table, nullptr) << name;
            ContentSet content;
            std::vector<Diagnostic> diagnostics;
            ASSERT_TRUE(table->parseSource(ReadWholeFile(entry.path()), entry.path().string(), content, diagnostics))
                << name;
            std::vector<std::uint8_t> bytes;
            table->encode(content, bytes);
            std::filesystem::path out = tree / kGameAsset / "DataTables" / (name + ".bytes");
            std::filesystem::create_directories(out.parent_path());
            std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
        }
        for (const char* file : {"config/GlobalConfig.csv", "config/ResourcesIdentification.xml", "config/TextSettings.json",
                                 "localization/uiText_English.csv"}) {
            const std::filesystem::path from = fixture / file;
            const std::string folder = std::string(file).rfind("config/", 0) == 0 ? "Configs" : "Localization";
            std::filesystem::path out = tree / kGameAsset / folder / from.filename();
            std::filesystem::create_directories(out.parent_path());
            std::filesystem::copy_file(from, out, std::filesystem::copy_options::overwrite_existing);
        }
    }

    std::filesystem::path _root;
    std::shared_ptr<Platform::MemoryFileSystem> _disk;
    std::unique_ptr<GameFramework> _framework;
    std::unique_ptr<UiDriver> _driver;
    int64_t _startUnixMs = kTestStartUnixMs;
};

// A whole game on the content the build ships (build/assets, made by agency_assets), booted to
// the main game as a new player; for tests run through ctest.
class ShippedBootFixture : public BootFixture {
protected:
    void StartShippedGame() {
        ASSERT_TRUE(StartShippedRun());
        BootToMainGame(true);
        ASSERT_TRUE(StepUntil([] { return GameStateManager::IsGameState(); }, 600));
    }
    static const WidgetInfo* Node(const FormDescription& d, const std::string& path) {
        for (const WidgetInfo& w : d.widgets)
            if (w.path == path) return &w;
        return nullptr;
    }
};

}  // namespace QXGame::Testing
