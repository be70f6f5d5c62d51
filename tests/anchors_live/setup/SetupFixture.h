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
#include "business/invest/InvestFormFixture.h"
#include "business/shortfall/InsufficientResourcesUI.h"
#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/ResourceIdentificationTool.h"
#include "core/assets/ResourcePoolAssetSource.h"
#include "core/audio/SoundExtension.h"
#include "core/states/GameStateServices.h"
#include "core/tools/EventSystemTool.h"
#include "platform/framework/GameEntry.h"
#include "platform/media/SoundComponent.h"
#include "platform/resources/Localization.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/resources/ResourceComponent.h"
#include "platform/ui/InputRouting.h"
#include "platform/ui/UIComponent.h"
#include "tables/TableCodec.h"
#include "ui/FormCatalog.h"
#include "ui/FormTemplates.h"
#include "ui/UIComponentExtend.h"
#include "ui/rewards/DynamicCurrencyGroupHelper.h"
#include "ui/rewards/RewardFly.h"

namespace QXGame::LiveSetupTest {

class SetupFixture : public LiveTest::LiveFixture {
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
        LiveFixture::SetUp();
        random = std::make_shared<EconomyTest::IntScriptRandom>();
        GetHost().SetRandom(random);
        localization = std::make_unique<Platform::LocalizationService>(assets);
        GameEntry::Localization = localization.get();
        resource = std::make_unique<Platform::ResourceComponent>();
        resource->SetResourceManager(std::make_unique<InvestTest::SpriteServingManager>(GetHost()));
        ui = std::make_unique<Platform::UIComponent>(GetHost(), resource.get());
        int depth = 0;
        for (const char* g : {"Default", "Fullscreen", "BottomTab", "Dialog", "Dialog-0", "Guide", "Toast", "Loading"})
            ui->AddUIGroup(g, depth++);
        GameEntry::UI = ui.get();
        GameEntry::Resource = resource.get();
        sound = std::make_unique<Platform::SoundComponent>(&GetHost());
        for (const char* group : {"Music", "Sound", "UISound", "Dubbing"}) sound->AddSoundGroup(group);
        GameEntry::Sound = sound.get();
        SoundExtension::ResetRunState();
        GameStateServices::Reset();
        UGuiForm::CheckBottomBar = nullptr;
        ResourceIdentificationTool::Dispose();
        ASSERT_TRUE(ResourceIdentificationTool::Instance().InitResourceIdentificationInfos(
            InvestTest::ReadSource("data/config/ResourcesIdentification.xml")));
        LiveChoosePlatformUI::RegisterTemplate();
        LiveChooseSceneUI::RegisterTemplate();
        LiveChooseAnchorUI::RegisterTemplate();
        LiveTransitionUI::RegisterTemplate();
        LiveSettlementUI::RegisterTemplate();
        InsufficientResourcesUI::RegisterTemplate();
        for (int32_t id : {kLive, kPlot})
            ASSERT_TRUE(FormTemplates::RegisterPlaceholder(id, UIComponentExtend::AssetPathOf(id)));
        RegisterGamePoolTemplates();
        PrefabObjectPoolManager::Instance()->SetAssetSource(std::make_shared<ResourcePoolAssetSource>());
        RewardFlyManager::Dispose();
        RewardFlyTargetManager::Dispose();
        floatLayer = GetScene().Create("FloatForm");
        floatLayer->AddComponent<Platform::RectTransform>();
        RewardFlyManager::Instance().Init(*floatLayer);
        EnterState<GameState_Live>();
    }

    void TearDown() override {
        EXPECT_TRUE(random->Done()) << "scripted draws left over";
        EventSystemTool::EnableEventSystem();
        ui.reset();
        GameEntry::UI = nullptr;
        GameEntry::Resource = nullptr;
        GameEntry::Localization = nullptr;
        GameEntry::Sound = nullptr;
        sound.reset();
        SoundExtension::ResetRunState();
        GameStateServices::Reset();
        for (int32_t id : {kLive, kScene, kSettlement, kAnchor, kTransition, kPlatform, kPlot, kShortfall})
            FormTemplates::Unregister(id);
        for (const PoolTemplate& t : GamePoolTemplates()) Platform::PrefabRegistry::Unregister(t.assetPath);
        RewardFlyManager::Dispose();
        RewardFlyTargetManager::Dispose();
        ResourceIdentificationTool::Dispose();
        LiveFixture::TearDown();
    }

    void FillTables() override {
        LiveFixture::FillTables();
        std::string error;
        Platform::DataTable<DRUIForm>& forms = Table<DRUIForm>();
        ASSERT_TRUE(TableCodec::ParseTextTable<DRUIForm>(
            InvestTest::ReadSource("data/tables/UIForm.txt"),
            [&](DRUIForm&& row, std::string& e) { return forms.AddDataRow(std::move(row), e); }, error))
            << error;
        AddRows<DRSound>({{.Id = 82000, .SoundGroup = "UISound", .Volume = 1.0f, .Loop = false},
                          {.Id = 82013, .SoundGroup = "UISound", .Volume = 1.0f, .Loop = false}});
    }

    void AddText(int32_t key, std::string text) { localization->AddRawString(std::to_string(key), std::move(text)); }

    UGuiForm* Form(int32_t id) { return UIComponentExtend::GetUIForm(*ui, id); }
    template <class T>
    T* OpenForm(int32_t id, std::any userData = {}) {
        UIComponentExtend::OpenUIForm(*ui, id, std::move(userData));
        EXPECT_TRUE(StepUntil([&] { return Form(id) != nullptr; }, 5)) << id << " did not open";
        return dynamic_cast<T*>(Form(id));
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
    Platform::InputResult Tap(int32_t formId, std::string_view target) {
        UGuiForm* form = Form(formId);
        if (!form) return {Platform::InputRefusal::NodeMissing, "the form is not open"};
        Platform::GameObject* node = nullptr;
        if (const UIConfigMono* config = form->Config())
            if (const UIBindObject* b = config->GetBindEntityByTag(std::string(target))) node = b->obj.Get();
        if (!node) node = form->gameObject()->Find(target).Get();
        if (!node) return {Platform::InputRefusal::NodeMissing, "no " + std::string(target)};
        return Platform::InputRouting::Click(node);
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
    static bool Shown(Platform::GameObject* node) { return node && node->ActiveInHierarchy(); }

    std::shared_ptr<EconomyTest::IntScriptRandom> random;
    std::unique_ptr<Platform::LocalizationService> localization;
    std::unique_ptr<Platform::ResourceComponent> resource;
    std::unique_ptr<Platform::UIComponent> ui;
    std::unique_ptr<Platform::SoundComponent> sound;
    Platform::GameObjectRef floatLayer;
};

}  // namespace QXGame::LiveSetupTest
