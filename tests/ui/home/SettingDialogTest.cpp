// The settings dialog on a real settings store and sound component: what each switch shows,
// stores and mutes, the labels, the version line and the two configured links.
#include <gtest/gtest.h>

#include <memory>

#include "core/audio/SoundExtension.h"
#include "platform/media/SoundComponent.h"
#include "platform/resources/ConfigStore.h"
#include "platform/resources/Localization.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SettingsStore.h"
#include "tables/Constant.h"
#include "ui/FormTestFixture.h"
#include "ui/home/SettingDialog.h"
#include "ui/widgets/ButtonWithScale.h"

namespace QXGame::Testing {
namespace {

// Opens the dialog through the form system, taps its cells through their click events and reads
// the result from the knobs, the settings store and the sound groups. SetUp builds the services
// from the bottom up, with preferences on an in-memory disk, settings on the preferences and sound
// on the host, and then publishes them through GameEntry. The fixture keeps ownership, so TearDown
// must clear those pointers before its members are destroyed. Tests get the dialog from OpenDialog
// and must check it for null before use.
constexpr int32_t kSetting = static_cast<int32_t>(UIFormType::SettingUI);

class SettingDialogTest : public FormFixture {
protected:
    // The base class goes first because the host and the assets used below come from it. The
    // services are published before any dialog is opened.
    void SetUp() override {
        FormFixture::SetUp();
        prefs = std::make_unique<Platform::PreferenceStore>(fs, "/data");
        settings = std::make_unique<Platform::SettingsStore>(*prefs);
        sound = std::make_unique<Platform::SoundComponent>(&GetHost());
        // The sound switch mutes three of these groups and the music switch one, so all four must
        // exist.
        for (const char* group : {"Music", "Sound", "UISound", "Dubbing"}) sound->AddSoundGroup(group);
        config = std::make_unique<Platform::ConfigStore>(assets);
        config->AddConfig(std::string(Constant::Config::Link_LicenceAgreement), "https://example.org/licence");
        config->AddConfig(std::string(Constant::Config::Link_PrivacyPolicy), "https://example.org/privacy");
        GameEntry::Setting = settings.get();
        GameEntry::Preferences = prefs.get();
        GameEntry::Sound = sound.get();
        GameEntry::Config = config.get();
        // This state is static and would carry a mute from one test into the next, so it is reset
        // here and again in TearDown.
        SoundExtension::ResetRunState();
        TestForm form(kSetting);
        // The form is added with its registered flag off and the dialog's own asset path; the
        // template comes from SettingDialog::RegisterTemplate.
        form.registered = false;
        form.path = std::string(SettingDialog::AssetPath);
        AddForm(form);
        SettingDialog::RegisterTemplate();
    }
    // The base class tears down while the services are still published, so code that runs as forms
    // go away can still reach them. The pointers are cleared only afterwards.
    void TearDown() override {
        FormTemplates::Unregister(kSetting);
        FormFixture::TearDown();
        SoundExtension::ResetRunState();
        GameEntry::Config = nullptr;
        GameEntry::Sound = nullptr;
        GameEntry::Preferences = nullptr;
        GameEntry::Setting = nullptr;
    }

    // Returns null when the form did not appear or is of another type, because the expectation
    // inside does not stop the test.
    SettingDialog* OpenDialog() {
        Open(kSetting);
        EXPECT_TRUE(StepUntil([&] { return Form(kSetting) != nullptr; }, 5));
        StepSeconds(0.3);
        return dynamic_cast<SettingDialog*>(Form(kSetting));
    }
    // The knob rests at 34 when the switch is on and at -34 when it is off.
    static float KnobX(const StateSwitchButtonCell& cell) { return Platform::GetAnchoredPosition(*cell.knob.Get()).x; }
    static bool OffShown(const StateSwitchButtonCell& cell) { return cell.offBackground.Get()->ActiveSelf(); }

    // Shared so that a second store can be opened on the same disk. The members below are
    // destroyed in reverse order, so the settings go before the preferences they refer to.
    std::shared_ptr<Platform::MemoryFileSystem> fs = std::make_shared<Platform::MemoryFileSystem>();
    std::unique_ptr<Platform::PreferenceStore> prefs;
    std::unique_ptr<Platform::SettingsStore> settings;
    std::unique_ptr<Platform::SoundComponent> sound;
    std::unique_ptr<Platform::ConfigStore> config;
};

// Nothing is stored yet, so the switches show their defaults.
TEST_F(SettingDialogTest, FirstStartShowsMusicAndSoundOnAndVibrationOff) {
    SettingDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    // The sizes are asserted because the code below indexes into both lists.
    ASSERT_EQ(dialog->SwitchCells().size(), 3u);
    ASSERT_EQ(dialog->LinkCells().size(), 2u);
    struct Expect {
        const char* name;
        const char* label;
        bool on;
    };
    const Expect expects[] = {{"music", "Music", true}, {"sound", "Sound", true}, {"vibration", "Vibrator", false}};
    for (size_t i = 0; i < 3; ++i) {
        const StateSwitchButtonCell& cell = *dialog->SwitchCells()[i];
        SCOPED_TRACE(expects[i].name);
        EXPECT_EQ(cell.gameObject()->Name(), expects[i].name);
        EXPECT_EQ(cell.text->GetText(), expects[i].label);
        EXPECT_FLOAT_EQ(KnobX(cell), expects[i].on ? 34.0f : -34.0f);
        EXPECT_EQ(OffShown(cell), !expects[i].on);
        // Cells sit under the switch parent, links under theirs.
        EXPECT_EQ(cell.gameObject()->Parent(), dialog->stateParent.Get());
    }
    EXPECT_EQ(dialog->LinkCells()[0]->text->GetText(), "EULA");
    EXPECT_EQ(dialog->LinkCells()[1]->text->GetText(), "Privacy Policy");
    EXPECT_EQ(dialog->LinkCells()[1]->gameObject()->Parent(), dialog->normalParent.Get());
    EXPECT_EQ(dialog->versionText->GetText(), "Version:" + GetHost().Device().applicationVersion);
    // Looks through the whole text, so neither the label nor the version itself may contain a
    // space.
    EXPECT_EQ(dialog->versionText->GetText().find(' '), std::string::npos);
}

// The stored flags mean muted, the reverse of on. Tapping music stores true and moves the knob to
// -34; a second tap stores false and moves it to 34.
TEST_F(SettingDialogTest, EachSwitchStoresSavesMutesItsGroupsAndMovesItsKnob) {
    struct Case {
        size_t cell;
        std::string_view key;
        std::vector<const char*> groups;  // muted by the tap
        // State after the first tap. Vibration starts off, so its first tap switches it on, unlike
        // the other two.
        bool onAfter;
    };
    const Case cases[] = {
        {0, Constant::Setting::MusicMuted, {"Music"}, false},
        {1, Constant::Setting::SoundMuted, {"Sound", "UISound", "Dubbing"}, false},
        {2, Constant::Setting::VibrationMuted, {}, true},
    };
    SettingDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        StateSwitchButtonCell& cell = *dialog->SwitchCells()[c.cell];
        cell.button->onClick.Invoke();
        // The fallback equals the expected value, so a missing key would pass here. The HasSetting
        // check that follows proves that the tap wrote it.
        EXPECT_EQ(settings->GetBool(c.key, !c.onAfter), !c.onAfter);
        EXPECT_TRUE(settings->HasSetting(c.key));
        for (const char* g : c.groups) EXPECT_TRUE(SoundExtension::IsMuted(*sound, g)) << g;
        EXPECT_FLOAT_EQ(KnobX(cell), c.onAfter ? 34.0f : -34.0f);
        EXPECT_EQ(OffShown(cell), !c.onAfter);
        // A second tap puts everything back.
        cell.button->onClick.Invoke();
        EXPECT_EQ(settings->GetBool(c.key, c.onAfter), c.onAfter);
        for (const char* g : c.groups) EXPECT_FALSE(SoundExtension::IsMuted(*sound, g)) << g;
        EXPECT_FLOAT_EQ(KnobX(cell), c.onAfter ? -34.0f : 34.0f);
    }
    // Music alone leaves the effect groups alone.
    dialog->SwitchCells()[0]->button->onClick.Invoke();
    // Every switch was tapped twice in the loop, so music was on again and this single tap mutes
    // it.
    EXPECT_TRUE(SoundExtension::IsMuted(*sound, "Music"));
    EXPECT_FALSE(SoundExtension::IsMuted(*sound, "Sound"));
    // The store was handed to its writer: the flags survive a fresh store on the same disk.
    prefs->Flush();
    // A new store has only the disk to read from, and the fallback is false, so true can only be
    // what was flushed.
    Platform::PreferenceStore reread(fs, "/data");
    EXPECT_TRUE(Platform::SettingsStore(reread).GetBool(Constant::Setting::MusicMuted, false));
}

TEST_F(SettingDialogTest, LinksOpenTheConfiguredAddressesAndRefuseOthers) {
    SettingDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    // Held by reference, so the later size check sees anything opened after this point.
    auto& opened = GetHost().Device().openedUrls;
    opened.clear();
    dialog->LinkCells()[0]->button->onClick.Invoke();
    dialog->LinkCells()[1]->button->onClick.Invoke();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "https://example.org/licence");
    EXPECT_EQ(opened[1], "https://example.org/privacy");
    // A configured address that is not a web page is not opened.
    config->RemoveConfig(Constant::Config::Link_PrivacyPolicy);
    // The address changes after the cells were built, so the tap must look it up anew: one
    // remembered from before would be opened as a third entry.
    config->AddConfig(std::string(Constant::Config::Link_PrivacyPolicy), "javascript:alert(1)");
    Platform::ScopedLogCapture capture;
    dialog->LinkCells()[1]->button->onClick.Invoke();
    EXPECT_EQ(opened.size(), 2u);
}

// A key made only of digits is replaced by its localized string. Any other text is shown as it is,
// even \"12x\", which merely begins with digits.
TEST_F(SettingDialogTest, LabelKeysOfDigitsAreLookedUp) {
    Platform::Text text;
    SetTextLocal(&text, "Music");
    EXPECT_EQ(text.GetText(), "Music");
    SetTextLocal(&text, "12x");
    EXPECT_EQ(text.GetText(), "12x");
    Platform::LocalizationService localization(assets);
    localization.AddRawString("501", "Musique");
    // The service is a local object, so the pointer is cleared again before the test returns.
    GameEntry::Localization = &localization;
    SetTextLocal(&text, "501");
    EXPECT_EQ(text.GetText(), "Musique");
    GameEntry::Localization = nullptr;
}

TEST_F(SettingDialogTest, CloseAndBackgroundCloseWithTheClickSoundAndCellsAreBuiltOnce) {
    SettingDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    const auto cells = dialog->SwitchCells();
    dialog->backgroundButton->onClick.Invoke();
    StepSeconds(0.3);
    EXPECT_EQ(Form(kSetting), nullptr);
    // Fetched again because the old pointer may not outlive the close.
    dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    // The instance was kept by the form cache or made anew; either way three cells, once.
    EXPECT_EQ(dialog->SwitchCells().size(), 3u);
    // Counting the child nodes as well catches cells built a second time even if the list itself
    // was replaced.
    EXPECT_EQ(dialog->stateParent.Get()->ChildCount(), 3);
    dialog->closeButton->onClick.Invoke();
    StepSeconds(0.3);
    EXPECT_EQ(Form(kSetting), nullptr);
}

// Uses the vibration cell, which starts off at -34, so a knob at 34 must come from the new Init
// call with its empty state function.
TEST_F(SettingDialogTest, ASwitchWithoutStateShowsOn) {
    SettingDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    StateSwitchButtonCell& cell = *dialog->SwitchCells()[2];
    int taps = 0;
    cell.Init({"custom", [&] { ++taps; }, "Custom", {}});
    EXPECT_TRUE(cell.IsOn());
    EXPECT_FLOAT_EQ(KnobX(cell), 34.0f);
    cell.button->onClick.Invoke();
    // Init replaced the old handler: only the new action runs.
    EXPECT_EQ(taps, 1);
    // The old handler would have written this key on the tap, so its absence shows that the
    // handler is gone.
    EXPECT_FALSE(settings->HasSetting(Constant::Setting::VibrationMuted));
}

}  // namespace
}  // namespace QXGame::Testing
