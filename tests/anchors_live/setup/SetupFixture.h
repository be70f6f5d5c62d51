#pragma once
// The live proxy's running economy (LiveFixture) with the form layer on top and the game-state
// machine in the live state: the shipped form rows and asset ids, the set-up forms, the
// transition and the settlement registered, the broadcast form 10301 and the story form 10601
// as stand-ins, the shortfall dialog, the pooled currency row and reward icons. Integer draws are
// scripted (IntScriptRandom: an unexpected one fails the test).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "anchors_live/LiveFixture.h"
#include "anchors_live/setup/LiveChooseAnchorUI.h"
#include "anchors_live/setup/LiveChoosePlatformUI.h"
#include "anchors_live/setup/LiveChooseSceneUI.h"
#include "anchors_live/setup/LiveSettlementUI.h"
#include "anchors_live/setup/LiveTransitionUI.h"
#include "business/EconomyFormLayer.h"
#include "business/shortfall/InsufficientResourcesUI.h"
#include "core/states/GameStateServices.h"
#include "ui/rewards/DynamicCurrencyGroupHelper.h"

namespace QXGame::LiveSetupTest {

class SetupFixture : public EconomyTest::EconomyFormLayer<LiveTest::LiveFixture> {
    using Layer = EconomyTest::EconomyFormLayer<LiveTest::LiveFixture>;

protected:
    static constexpr int32_t kLive = 10301;
    static constexpr int32_t kScene = 10302;
    static constexpr int32_t kSettlement = 10303;
    static constexpr int32_t kAnchor = 10304;
    static constexpr int32_t kTransition = 10305;
    static constexpr int32_t kPlatform = 10306;
    static constexpr int32_t kPlot = 10601;
    static constexpr int32_t kShortfall = 10017;

    void SetUp() override {
        Layer::SetUp();
        random = std::make_shared<EconomyTest::IntScriptRandom>();
        GetHost().SetRandom(random);
        GameStateServices::Reset();
        LiveChoosePlatformUI::RegisterTemplate();
        LiveChooseSceneUI::RegisterTemplate();
        LiveChooseAnchorUI::RegisterTemplate();
        LiveTransitionUI::RegisterTemplate();
        LiveSettlementUI::RegisterTemplate();
        InsufficientResourcesUI::RegisterTemplate();
        for (int32_t id : {kLive, kPlot})
            ASSERT_TRUE(FormTemplates::RegisterPlaceholder(id, UIComponentExtend::AssetPathOf(id)));
        EnterState<GameState_Live>();
    }

    void TearDown() override {
        EXPECT_TRUE(random->Done()) << "scripted draws left over";
        GameStateServices::Reset();
        for (int32_t id : {kLive, kScene, kSettlement, kAnchor, kTransition, kPlatform, kPlot, kShortfall})
            FormTemplates::Unregister(id);
        Layer::TearDown();
    }

    void FillTables() override {
        Layer::FillTables();
        AddRows<DRSound>({{.Id = 82000, .SoundGroup = "UISound", .Volume = 1.0f, .Loop = false},
                          {.Id = 82013, .SoundGroup = "UISound", .Volume = 1.0f, .Loop = false}});
    }

    // Waits for a swap inside the live state to end.
    bool Settle(int frames = 10) {
        return StepUntil([] { return !GameStateManager::IsSwitching() && GameStateManager::IsState<GameState_Live>(); },
                         frames);
    }
    static UGUIParamsPtr Bag(const LiveSceneDataPtr& record) {
        UGUIParamsPtr bag = UGUIParams::Create();
        bag->AddValue(std::string(LiveSceneData::LiveSceneDataTag), record);
        return bag;
    }
    // The record each swap hands on, read from the open form's bag.
    LiveSceneDataPtr RecordOf(int32_t id) {
        UGuiForm* form = Form(id);
        return form && form->Params() ? form->Params()->GetEnumParams<LiveSceneDataPtr>(
                                            std::string(LiveSceneData::LiveSceneDataTag))
                                      : nullptr;
    }
    Platform::GameObject* Node(int32_t formId, std::string_view path) {
        UGuiForm* form = Form(formId);
        return form ? form->gameObject()->Find(path).Get() : nullptr;
    }
    std::string TextAt(int32_t formId, std::string_view path) {
        Platform::GameObject* node = Node(formId, path);
        const Platform::Text* text = node ? node->GetComponent<Platform::Text>() : nullptr;
        return text ? text->GetText() : "<no text at " + std::string(path) + ">";
    }

    std::shared_ptr<EconomyTest::IntScriptRandom> random;
};

}  // namespace QXGame::LiveSetupTest
