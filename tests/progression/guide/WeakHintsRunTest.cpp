// The weak finger hints in a whole game on the shipped content: each mission's Go button takes
// the player to its function, and the soft finger then points at each button of its chain in
// turn on the real forms and the business map, moving on as the player taps what it points at,
// until the chain's last tap.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "anchors_live/AnchorProxy.h"
#include "business/BusinessProxy.h"
#include "core/boot/BootFixture.h"
#include "core/data/ProxyManager.h"
#include "core/states/GameStates.h"
#include "platform/kernel/Log.h"
#include "progression/MainMissionModel.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "progression/UnifyMissionManager.h"
#include "progression/guide/GuideManager.h"
#include "ui/GameItemManager.h"

namespace QXGame::Testing {
namespace {

using K = WeaklyGuideKey;
constexpr int32_t kScene = 0;
constexpr const char* kSceneTop = "BusinessScene/BusinessManager/";

class WeakHintsRunTest : public ShippedBootFixture {
protected:
    struct Step {
        K key;
        int32_t form;        // where the finger is (kScene: the business map)
        std::string target;  // what it points at, under the form (on the map: from the scene's top)
    };
    struct Case {
        const char* rule;
        int32_t mainMission;  // the shipped main mission whose Go button is pressed
        std::vector<Step> chain;
    };

    void SetUpGame() {
        StartShippedGame();
        // Every function open, the first building bought, the first anchors signed and able to
        // level: each Go button can reach its screen and every tap its next form.
        auto* unlocks = ProxyManager::UnifyFunctionUnlockProxy();
        for (int32_t f = 1; f <= 12; ++f)
            unlocks->SetFunctionUnlockState(static_cast<UnifyFunctionType>(f), UnifyFunctionState::Unlock);
        ProxyManager::BusinessProxy()->GetBuildingData(1).Unlock();
        AnchorProxy* roster = ProxyManager::AnchorProxy();
        for (int32_t anchor : {1, 6}) {
            roster->AddGirlCharacterData(anchor);
            roster->GetAnchorData(anchor)->fragmentNum = 1000;
        }
        GameItemManager::AddItem(GameItemType::AnchorUpgradeExp, 1000000);
        GameItemManager::AddItem(GameItemType::Cash, 1000000000);
        GameItemManager::AddItem(GameItemType::Diamond, 100000);
        GameItemManager::AddItem(GameItemType::CardTicket, 100);
        // The first main mission done: the company marker's own finger is gone.
        UnifyMissionManager::DoUnifyMission(UnifyMissionType::ClickCompany, 5);
    }

    void GoHome() {
        GuideManager::Reset();
        GameStateManager::ChangeGameState<GameState_Home>();
        ASSERT_TRUE(StepUntil([] { return GameStateManager::CurrentStateName() == "GameState_Home" &&
                                          !GameStateManager::IsSwitching(); },
                              600));
        StepSeconds(1.0);
    }

    // A renamed node shows at once: the buttons the form has instead.
    std::string Buttons(int32_t form) {
        std::string out;
        if (std::optional<FormDescription> d = Driver().Describe(form == kScene ? UiDriver::kSceneView : form))
            for (const WidgetInfo& w : d->widgets)
                if (w.kind == WidgetKind::Button) out += "\n  " + w.path;
        return out;
    }

    static const WeakHintPointing* Pointing(K key) {
        static std::vector<WeakHintPointing> hints;
        hints = GuideManager::WeakHints();
        for (const WeakHintPointing& p : hints)
            if (p.key == key) return &p;
        return nullptr;
    }

    // Follows the chain: each finger where the case says, then a tap on its button.
    void Follow(const std::vector<Step>& chain) {
        for (const Step& s : chain) {
            SCOPED_TRACE(std::string("hint ") + std::string(WeaklyGuideKeyName(s.key)));
            ASSERT_TRUE(StepUntil([&] { return GuideManager::WeakFinger(s.key) != nullptr; }, 400))
                << "no finger; the buttons there: " << Buttons(s.form);
            StepSeconds(0.5);
            const WeakHintPointing* p = Pointing(s.key);
            ASSERT_NE(p, nullptr) << "the finger went before its tap";
            EXPECT_EQ(p->formId, s.form);
            EXPECT_EQ(p->targetPath, s.target);
            EXPECT_TRUE(p->shown);
            const std::string button = p->buttonPath.empty() ? p->targetPath : p->buttonPath;
            const DriverResult tap = Driver().Click(s.form == kScene ? UiDriver::kSceneView : s.form, button);
            ASSERT_TRUE(tap.ok) << button << ": " << tap.reason;
            StepFrames(2);
            EXPECT_EQ(GuideManager::WeakFinger(s.key), nullptr) << "the tap left the finger";
        }
        // The last tap ends the chain: no finger, nothing waiting.
        StepSeconds(6.0);
        EXPECT_TRUE(GuideManager::WeakHints().empty());
        for (int32_t k = 2; k <= 20; ++k) EXPECT_FALSE(GuideManager::WeakHintWaiting(static_cast<K>(k))) << k;
    }
};

TEST_F(WeakHintsRunTest, EachGoButtonsChainRunsFromItsFirstFingerToItsLastTap) {
    const std::string map = std::string(kSceneTop) + "BusinessModule/";
    const std::vector<Case> cases = {
        {"tap the head office: the company", 1, {{K::ClickCompany, kScene, map + "CompanyInfo/CompanyImage"}}},
        {"buy a building: its marker", 2, {{K::ClickTargetBuilding, kScene, map + "Buildings/TrainingCentre"}}},
        {"hire in a building: its marker, then its hire button",
         3,
         {{K::ClickTargetBuilding, kScene, map + "Buildings/TrainingCentre"},
          {K::ClickBuildingInfoHireStaffButton, 10501, "panel/HireStaffButton"}}},
        {"level a building: its marker, its upgrade button, the upgrade dialog's button",
         4,
         {{K::ClickTargetBuilding, kScene, map + "Buildings/TrainingCentre"},
          {K::ClickBuildingInfoUpgradeButton, 10501, "panel/UpgradeButton"},
          {K::ClickBuildingUpgradeButton, 10502, "panel/Normal/UpgradeButton"}}},
        {"broadcast: the platform's start button", 5, {{K::ClickLivePlatformStartButton, 10306, "StartButton"}}},
        {"the player's level: the player info on the home form, then its upgrade button",
         6,
         {{K::ClickPlayerInfoButtonFromHome, 10005, "PlayerInfo"}, {K::ClickPlayerUpgradeButton, 10505, "panel/Upgrade"}}},
        {"invest: the invest button", 8, {{K::ClickInvestButton, 10101, "InvestButton"}}},
        {"level anchors: the mission's anchor, then her upgrade button",
         11,
         {{K::ClickAnchor, 10401, "AnchorDataShowPanel/List/Content/AnchorDataShowCell_1"},
          {K::ClickAnchorUpgradeButton, 10402, "DetailPanel/Pages/UpgradePage/UpgradeBlock/UpgradeButton"}}},
        {"level the company: its upgrade marker", 12, {{K::ClickUpgradeCompany, kScene, map + "CompanyInfo/StateBackGroundButton"}}},
        {"send an anchor to a building: its marker, then its first anchor seat",
         13,
         {{K::ClickTargetBuilding, kScene, map + "Buildings/TrainingCentre"},
          {K::ClickBuildingInfoSendCharacter, 10501, "panel/Slots/Slot0"}}},
        {"open a live scene: the scene entry, then its unlock button",
         14,
         {{K::ClickLiveSceneUnlockEnterButton, 10306, "LiveSceneUnlockEnterButton"},
          {K::ClickLiveSceneUpgradeButton, 10307, "TabPanel/SceneInfo/UnlockButton"}}},
        {"draw cards: the single draw", 18, {{K::ClickDrawCardButton, 10404, "OneDraw"}}},
        {"level a named anchor: that anchor, then her upgrade button",
         19,
         {{K::ClickAnchor, 10401, "AnchorDataShowPanel/List/Content/AnchorDataShowCell_6"},
          {K::ClickAnchorUpgradeButton, 10402, "DetailPanel/Pages/UpgradePage/UpgradeBlock/UpgradeButton"}}},
        {"level anchors of a rarity: the first of them that can level, then her upgrade button",
         30,
         {{K::ClickAnchor, 10401, "AnchorDataShowPanel/List/Content/AnchorDataShowCell_1"},
          {K::ClickAnchorUpgradeButton, 10402, "DetailPanel/Pages/UpgradePage/UpgradeBlock/UpgradeButton"}}},
        {"send gifts: the anchors' screen, no finger", 23, {}},
    };
    SetUpGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        GoHome();
        MainMissionData mission;
        mission.id = c.mainMission;
        ASSERT_NE(mission.UnifyTableMissionData(), nullptr);
        mission.targetValue = mission.UnifyTableMissionData()->MissionTarget;
        Platform::ScopedLogCapture capture;
        ASSERT_TRUE(UnifyMissionManager::SkipFunction(mission));
        Follow(c.chain);
        for (const auto& line : capture.Lines())
            EXPECT_FALSE(line.level == Platform::LogLevel::Error && line.text.find("guide Step=") != std::string::npos)
                << line.text;
    }
}

TEST_F(WeakHintsRunTest, ThePlayersLevelStartsAtThePlayerInfoOfTheMapAndNowhereElse) {
    SetUpGame();
    // Only the home form and the business form show the player info.
    GameStateManager::ChangeGameState<GameState_Anchor>();
    ASSERT_TRUE(Driver().UntilForm(static_cast<int32_t>(UIFormType::AnchorDataShowUI), 5.0));
    StepSeconds(1.0);
    Platform::ScopedLogCapture capture;
    UnifyMissionManager::StartArrivalHints(UnifyMissionType::UpgradePlayerToTargetLevel, {});
    StepSeconds(1.0);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "PlayerInfo入口找不到对应的游戏状态"));
    EXPECT_TRUE(GuideManager::WeakHints().empty());
    for (int32_t k = 2; k <= 20; ++k) EXPECT_FALSE(GuideManager::WeakHintWaiting(static_cast<K>(k))) << k;

    GameStateManager::ChangeGameState<GameState_Business>();
    ASSERT_TRUE(Driver().UntilForm(static_cast<int32_t>(UIFormType::BusinessMainUI), 5.0));
    StepSeconds(2.0);
    UnifyMissionManager::StartArrivalHints(UnifyMissionType::UpgradePlayerToTargetLevel, {});
    Follow({{K::ClickPlayerInfoButtonFromBusiness, 10000, "PlayerInfo"}, {K::ClickPlayerUpgradeButton, 10505, "panel/Upgrade"}});
}

}  // namespace
}  // namespace QXGame::Testing
