// The launch's device rules and its choice of language.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/boot/DevicePerformanceUtil.h"
#include "platform/framework/GameEntry.h"
#include "core/boot/ProcedureLaunch.h"
#include "core/framework/PlayerPrefsKeyTool.h"
#include "platform/resources/FileAssets.h"
#include "platform/resources/Localization.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SettingsStore.h"
#include "support/HostFixture.h"

namespace QXGame::Testing {
namespace {

using Platform::Language;

// One screen to try and the resolution expected for it. The name is used only to label a failure.
struct DisplayCase {
    const char* name;
    int32_t width, height;
    float dpi;
    int32_t expectedWidth, expectedHeight;
};

class BootDeviceRulesTest : public HostFixture {};

// The diagonal in inches picks the width, 750 below 7.0 and 1280 from 7.0 on, and the height
// follows the screen's shape with the fraction dropped. For 420 x 560 at 100 dpi the diagonal is
// 700 / 100 = 7.0, so the width is 1280 and the height 1280 * 560 / 420 = 1706.67, kept as 1706.
// The phone row expects 1624 although 750 * 2340 / 1080 is exactly 1625, so a change to the type
// or order of the arithmetic can break it.
TEST_F(BootDeviceRulesTest, ResolutionFollowsTheDiagonal) {
    const DisplayCase cases[] = {
        // 700 px of diagonal at 100 dpi: exactly 7.0 inches is not small.
        {"diagonal exactly 7.0 in", 420, 560, 100.0f, 1280, 1706},
        {"diagonal just under 7.0 in", 420, 560, 100.01f, 750, 1000},
        // 600 px of diagonal: 6.25 in at the assumed 96 dpi (a density of 1 would give 600 in).
        {"0 dpi counts as 96", 480, 360, 0.0f, 750, 562},
        {"negative dpi counts as 96", 480, 360, -3.0f, 750, 562},
        {"a phone", 1080, 2340, 420.0f, 750, 1624},
        {"a tablet", 1600, 2560, 240.0f, 1280, 2048},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::DeviceInfo& device = GetHost().Device();
        device.screenWidth = c.width;
        device.screenHeight = c.height;
        device.dpi = c.dpi;
        device.fullScreen = false;
        // All cases share one device, and two neighbouring rows expect the same 750 x 562. The
        // reset keeps the second from passing on what the first left behind.
        device.ResetResolution();
        DevicePerformanceUtil::ModifySettingsBasedOnPerformance();
        EXPECT_EQ(device.resolutionWidth, c.expectedWidth);
        EXPECT_EQ(device.resolutionHeight, c.expectedHeight);
        EXPECT_FALSE(device.fullScreen) << "the full-screen flag is kept";
        EXPECT_EQ(device.targetFrameRate, 60);
    }
}

// The limit is 800 MB, which still counts as Low; 801 is the first High. The level must show up
// both in the utility's own field and, as a number, on the device.
TEST_F(BootDeviceRulesTest, QualityFollowsGraphicsMemory) {
    const struct {
        int32_t memoryMB;
        QualityLevel expected;
    } cases[] = {{512, QualityLevel::Low}, {800, QualityLevel::Low}, {801, QualityLevel::High}, {4096, QualityLevel::High}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memoryMB);
        GetHost().Device().graphicsMemoryMB = c.memoryMB;
        DevicePerformanceUtil::ModifySettingsBasedOnPerformance();
        EXPECT_EQ(DevicePerformanceUtil::CurrentQualityLevel, c.expected);
        EXPECT_EQ(GetHost().Device().qualityLevel, static_cast<int32_t>(c.expected));
    }
}

TEST_F(BootDeviceRulesTest, QualityOutsideLowAndHighChangesNothing) {
    // Starting from High gives the ignored calls something to disturb. A value that fell back to
    // Low would be noticed.
    DevicePerformanceUtil::SetQualitySettings(QualityLevel::High);
    for (int32_t value : {2, -1, 7}) {
        DevicePerformanceUtil::SetQualitySettings(value);
        EXPECT_EQ(DevicePerformanceUtil::CurrentQualityLevel, QualityLevel::High) << value;
        EXPECT_EQ(GetHost().Device().qualityLevel, 1) << value;
    }
    // A valid value still works after the rejected ones, so they leave nothing blocked.
    DevicePerformanceUtil::SetQualitySettings(0);
    EXPECT_EQ(DevicePerformanceUtil::CurrentQualityLevel, QualityLevel::Low);
    EXPECT_EQ(GetHost().Device().qualityLevel, 0);
}

// A settings store on a memory disk and a localization service, as the entry object makes them.
class BootLanguageTest : public HostFixture {
protected:
    // The reopened store in StoredOnDisk must use this same folder, or it would find nothing.
    static constexpr const char* kDir = "/data";

    void SetUp() override {
        HostFixture::SetUp();
        FreshStores();
    }
    // A new device: an empty disk, new stores.
    void FreshStores() {
        // Taken down in reverse order of building, because the settings store holds on to the
        // preference store. The GameEntry pointers are stale from here until they are set again
        // below, so nothing may use them in between.
        _localization.reset();
        _settings.reset();
        _prefs.reset();
        _disk = std::make_shared<Platform::MemoryFileSystem>();
        _prefs = std::make_unique<Platform::PreferenceStore>(_disk, kDir);
        _settings = std::make_unique<Platform::SettingsStore>(*_prefs);
        _localization = std::make_unique<Platform::LocalizationService>(_assets);
        GameEntry::Preferences = _prefs.get();
        GameEntry::Setting = _settings.get();
        GameEntry::Localization = _localization.get();
        // The key tool is a singleton and outlives the stores, so it is dropped to keep one
        // device's keys from reaching the next.
        PlayerPrefsKeyTool::Dispose();
    }
    void TearDown() override {
        GameEntry::Preferences = nullptr;
        GameEntry::Setting = nullptr;
        GameEntry::Localization = nullptr;
        PlayerPrefsKeyTool::Dispose();
        HostFixture::TearDown();
    }

    // The framework starts in the device's language.
    void DeviceSpeaks(Language language) {
        // Sets both the device's language and the current one, so a launch that changed nothing
        // would leave the device's language in place and the test would see it.
        _localization->SetSystemLanguage(language);
        _localization->SetLanguage(language);
    }
    // What a new run would find on the disk.
    std::optional<std::string> StoredOnDisk() {
        // Writing happens in the background, so the read waits for the writer first. Opening a new
        // store then shows the disk and not the values in memory, and nullopt keeps a missing key
        // apart from an empty string.
        _prefs->WaitForWriter();
        Platform::PreferenceStore reopened(_disk, kDir);
        if (!reopened.HasKey("Setting.Language")) return std::nullopt;
        return reopened.GetString("Setting.Language");
    }

    // The disk and the assets are declared before the stores built on them, so they are destroyed
    // after them.
    Platform::FileAssets _assets;
    std::shared_ptr<Platform::MemoryFileSystem> _disk;
    std::unique_ptr<Platform::PreferenceStore> _prefs;
    std::unique_ptr<Platform::SettingsStore> _settings;
    std::unique_ptr<Platform::LocalizationService> _localization;
};

// Two results are checked apart: the language in use, which is English in every row, and the
// stored name, which changes only when it was missing or empty. Stored "French" therefore stays on
// the disk while the game runs in English.
TEST_F(BootLanguageTest, TheLanguageIsEnglishAndAFirstChoiceIsStoredAndFlushed) {
    const struct {
        const char* name;
        Language device;
        std::optional<std::string> stored;  // before the launch
        std::optional<std::string> storedAfter;
    } cases[] = {
        {"French device, first start", Language::French, std::nullopt, "English"},
        {"English device, first start", Language::English, std::nullopt, "English"},
        {"unknown device language", Language::Unspecified, std::nullopt, "English"},
        {"empty stored name counts as none", Language::French, "", "English"},
        {"stored French is kept", Language::English, "French", "French"},
        {"stored name that is no language is kept", Language::French, "Klingon", "Klingon"},
        {"stored English", Language::French, "English", "English"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshStores();
        if (c.stored) {
            // Flushed before the launch, so the case starts with the name on the disk, as an
            // earlier run would have left it.
            _prefs->SetString("Setting.Language", *c.stored);
            ASSERT_TRUE(_prefs->Flush());
        }
        DeviceSpeaks(c.device);
        ProcedureLaunch launch;
        launch.ChooseLanguage();
        EXPECT_EQ(_localization->GetLanguage(), Language::English);
        EXPECT_EQ(StoredOnDisk(), c.storedAfter);
    }
}

TEST_F(BootLanguageTest, TheEditorOverrideWinsAndTouchesNoSetting) {
    // The device speaks English, so French can come only from the override passed to the
    // constructor.
    DeviceSpeaks(Language::English);
    ProcedureLaunch launch(Language::French);
    launch.ChooseLanguage();
    EXPECT_EQ(_localization->GetLanguage(), Language::French);
    // Checked in memory as well as on the disk, since a value that was set but not yet flushed
    // would show only here.
    EXPECT_FALSE(_prefs->HasKey("Setting.Language"));
    EXPECT_EQ(StoredOnDisk(), std::nullopt);
}

}  // namespace
}  // namespace QXGame::Testing
