// A player who reaches the home screen opens the settings from the main form, switches music
// and sound off, quits, and starts again: both switches still show off and the sound groups are
// muted from the launch on. (The shell cannot reach the home screen yet: a first run stops in the
// story, and the first anchor stays locked until the card draw exists.)
#include <gtest/gtest.h>

#include "anchors_live/AnchorProxy.h"
#include "core/boot/BootFixture.h"
#include "core/data/ProxyManager.h"
#include "platform/media/SoundComponent.h"
#include "platform/ui/RectTransform.h"
#include "ui/home/SettingDialog.h"
#include "ui/home/UIMainForm.h"
#include "ui/widgets/ButtonWithScale.h"

namespace QXGame::Testing {
namespace {

constexpr int32_t kSetting = static_cast<int32_t>(UIFormType::SettingUI);
constexpr int32_t kMain = static_cast<int32_t>(UIFormType::UIMainForm);

class BootSettingsTest : public BootFixture {
protected:
    // A later start with anchor 1 owned: the boot goes to the home screen.
    void RunToHome(bool firstStart) {
        StartRun();
        BootToMainGame(firstStart);
        if (firstStart) {
            ASSERT_TRUE(StepUntilState("GameState_Video"));
            ProxyManager::AnchorProxy()->AddGirlCharacterData(1);
            NextRun();
            StartRun();
            BootToMainGame(false);
        }
        ASSERT_TRUE(StepUntilState("GameState_Home"));
        ASSERT_TRUE(Driver().UntilForm(kMain, 5.0));
    }
    SettingDialog* OpenSettingsFromTheMainForm() {
        const DriverResult clicked = Driver().Click(kMain, "Setting");
        EXPECT_TRUE(clicked.ok) << clicked.reason;
        EXPECT_TRUE(Driver().UntilForm(kSetting, 5.0));
        StepSeconds(0.3);
        return dynamic_cast<SettingDialog*>(Driver().FindForm(kSetting));
    }
    static bool Muted(const char* group) { return GameEntry::Sound->GetSoundGroup(group)->mute; }
};

TEST_F(BootSettingsTest, MusicAndSoundSwitchedOffStayOffAfterARestart) {
    RunToHome(true);
    SettingDialog* dialog = OpenSettingsFromTheMainForm();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->SwitchCells().size(), 3u);
    EXPECT_TRUE(dialog->SwitchCells()[0]->IsOn());
    EXPECT_TRUE(dialog->SwitchCells()[1]->IsOn());
    dialog->SwitchCells()[0]->button->onClick.Invoke();
    dialog->SwitchCells()[1]->button->onClick.Invoke();
    for (const char* g : {"Music", "Sound", "UISound", "Dubbing"}) EXPECT_TRUE(Muted(g)) << g;
    dialog->closeButton->onClick.Invoke();
    StepSeconds(0.3);
    EXPECT_FALSE(FormOpen(UIFormType::SettingUI));

    NextRun();
    StartRun();
    BootToMainGame(false);
    // Muted from the launch procedure on, before any state is entered.
    for (const char* g : {"Music", "Sound", "UISound", "Dubbing"}) EXPECT_TRUE(Muted(g)) << g;
    ASSERT_TRUE(StepUntilState("GameState_Home"));
    ASSERT_TRUE(Driver().UntilForm(kMain, 5.0));
    dialog = OpenSettingsFromTheMainForm();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->SwitchCells()[0]->IsOn());
    EXPECT_FALSE(dialog->SwitchCells()[1]->IsOn());
    EXPECT_FALSE(dialog->SwitchCells()[2]->IsOn()) << "vibration was never switched on";
    EXPECT_FLOAT_EQ(Platform::GetAnchoredPosition(*dialog->SwitchCells()[0]->knob.Get()).x, -34.0f);
}

}  // namespace
}  // namespace QXGame::Testing
