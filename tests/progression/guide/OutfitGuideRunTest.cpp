// The guide onto a training plan's outfit in a whole game on the shipped content: the real
// main-mission form shows it over the plan's card once the plan can be claimed, its finger points
// at the card, and the player's tap on it claims the plan.
#include <gtest/gtest.h>

#include <string>

#include "anchors_live/AnchorProxy.h"
#include "core/boot/BootFixture.h"
#include "core/data/ProxyManager.h"
#include "core/states/GameStates.h"
#include "platform/kernel/Log.h"
#include "progression/MainMissionProxy.h"
#include "progression/guide/GuideManager.h"
#include "progression/guide/GuideUI.h"
#include "ui/UIComponentExtend.h"

namespace QXGame::Testing {
namespace {

constexpr int32_t kMissions = static_cast<int32_t>(UIFormType::MainMissionUI);
constexpr int32_t kOutfitGuide = 15;

class OutfitGuideRunTest : public ShippedBootFixture {
protected:
    void TearDown() override {
        GuideManager::Reset();
        ShippedBootFixture::TearDown();
    }
    MainMissionProxy& Main() { return *ProxyManager::MainMissionProxy(); }
    // A player at the first training plan (its group reached, the plan's form already seen), at
    // home, with the game's own strong guides from now on.
    void ReachFirstPlan() {
        StartShippedGame();
        ProxyManager::AnchorProxy()->AddGirlCharacterData(1);
        MainMissionGroupData* group = Main().GetLatestMissionGroupData();
        ASSERT_NE(group, nullptr);
        ASSERT_NE(group->GetDRMainMissionGroupReward()->GroupType, 1) << "the first group is no plan";
        for (MainMissionData& m : group->MainMissionDatas) m.SetClaimed();
        group->SetClaim();
        plan = Main().GetLatestMissionGroupData();
        ASSERT_NE(plan, nullptr);
        ASSERT_EQ(plan->GetDRMainMissionGroupReward()->GroupType, 1);
        Main().SetTrainingPlansShowAnchor(1);
        GameStateManager::ChangeGameState<GameState_Home>();
        ASSERT_TRUE(StepUntil([] { return GameStateManager::CurrentStateName() == "GameState_Home" &&
                                          !GameStateManager::IsSwitching(); },
                              600));
        StepSeconds(1.0);
        GuideManager::Reset();
        GameStateServices::ExecuteGuide = [](int32_t key) { GuideManager::ExecuteGuide(key); };
    }
    void ClaimAllButLast() {
        for (size_t i = 0; i + 1 < plan->MainMissionDatas.size(); ++i) plan->MainMissionDatas[i].SetClaimed();
    }
    bool GuideShown() {
        auto* form = dynamic_cast<GuideUI*>(Driver().FindForm(static_cast<int32_t>(UIFormType::GuideUI)));
        return form && form->GuideID() == kOutfitGuide && form->UIAnimationFinish() &&
               GuideManager::Pointing().has_value();
    }

    MainMissionGroupData* plan = nullptr;
};

TEST_F(OutfitGuideRunTest, TheFormShowsNoGuideWhileThePlansMissionsAreLeft) {
    ReachFirstPlan();
    ClaimAllButLast();
    UIComponentExtend::OpenUIForm(*GameEntry::UI, kMissions);
    ASSERT_TRUE(Driver().UntilForm(kMissions, 5.0));
    StepSeconds(3.0);
    EXPECT_EQ(GuideManager::CurrentGuideId(), -1);
    EXPECT_EQ(Driver().FindForm(static_cast<int32_t>(UIFormType::GuideUI)), nullptr);
}

TEST_F(OutfitGuideRunTest, TheClaimablePlanGuidesOntoItsOutfitWhoseTapClaimsIt) {
    ReachFirstPlan();
    for (MainMissionData& m : plan->MainMissionDatas) m.SetClaimed();
    ASSERT_TRUE(plan->CanClaimReward());
    Platform::ScopedLogCapture capture;
    // The last claim opens the form itself (as the tracker's claim does); open it if it did not.
    if (!Driver().FindForm(kMissions)) UIComponentExtend::OpenUIForm(*GameEntry::UI, kMissions);
    ASSERT_TRUE(StepUntil([&] { return GuideShown(); }, 10 * 60))
        << "the running guide is " << GuideManager::CurrentGuideId();
    const std::optional<GuidePointing> p = GuideManager::Pointing();
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->formId, kMissions);
    EXPECT_EQ(p->targetPath, "panel/MainMissionTrainingPlansUI/AnchorClothesBackGround");
    // The guide covers the rest of the form: only the card under the finger takes a tap.
    EXPECT_FALSE(Driver().Click(kMissions, "Close").ok);
    const DriverResult tap = Driver().Click(p->formId, p->buttonPath);
    ASSERT_TRUE(tap.ok) << tap.reason;
    StepFrames(3);
    EXPECT_TRUE(plan->isClaimed);
    EXPECT_EQ(ProxyManager::AnchorProxy()->GetAnchorData(1)->selectClothes, 14) << "she wears the plan's outfit";
    EXPECT_EQ(GuideManager::CurrentGuideId(), -1);
    for (const auto& line : capture.Lines())
        EXPECT_FALSE(line.level == Platform::LogLevel::Error && line.text.find("guide") != std::string::npos) << line.text;
}

// The game ends while the finger is on the outfit (the player quits there): the next start in the
// same process (as the test bot's sessions run) shows it again when the missions form opens,
// rather than taking the last run's guide for one still running.
TEST_F(OutfitGuideRunTest, AQuitOnTheOutfitsGuideLeavesItForTheNextRun) {
    ReachFirstPlan();
    for (MainMissionData& m : plan->MainMissionDatas) m.SetClaimed();
    if (!Driver().FindForm(kMissions)) UIComponentExtend::OpenUIForm(*GameEntry::UI, kMissions);
    ASSERT_TRUE(StepUntil([&] { return GuideShown(); }, 10 * 60));

    NextRun();
    GameStateServices::ExecuteGuide = [](int32_t key) { GuideManager::ExecuteGuide(key); };
    ASSERT_TRUE(StartShippedRun());
    BootToMainGame(false);
    ASSERT_TRUE(StepUntil([] { return GameStateManager::CurrentStateName() == "GameState_Home" &&
                                      !GameStateManager::IsSwitching(); },
                          600));
    StepSeconds(1.0);
    EXPECT_EQ(GuideManager::CurrentGuideId(), -1) << "no guide runs at the start";
    MainMissionGroupData* again = Main().GetLatestMissionGroupData();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->CanClaimReward()) << "the plan waits to be claimed";
    UIComponentExtend::OpenUIForm(*GameEntry::UI, kMissions);
    EXPECT_TRUE(StepUntil([&] { return GuideShown(); }, 10 * 60))
        << "the running guide is " << GuideManager::CurrentGuideId();
}

}  // namespace
}  // namespace QXGame::Testing
