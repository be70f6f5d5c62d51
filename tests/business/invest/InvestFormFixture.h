#pragma once
// The running economy of EconomyFixture with the form layer on top: the shipped form rows and
// asset ids, the investment forms and the reward popup registered, the pooled rows and icons,
// the reward fly on a float-form layer, and a dictionary of the texts a test adds. The
// investment's draws are scripted (InvestRandom); every test starts with an empty script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <tuple>
#include <string>

#include "business/EconomyFixture.h"
#include "business/invest/InvestEventForms.h"
#include "business/invest/InvestMainUI.h"
#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/ResourceIdentificationTool.h"
#include "core/assets/ResourcePoolAssetSource.h"
#include "core/tools/EventSystemTool.h"
#include "core/audio/SoundExtension.h"
#include "platform/framework/GameEntry.h"
#include "platform/media/SoundComponent.h"
#include "platform/resources/Localization.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/resources/PrefabResourceManager.h"
#include "platform/resources/ResourceAsset.h"
#include "support/TemplateResourceManager.h"
#include "platform/resources/ResourceComponent.h"
#include "platform/ui/InputRouting.h"
#include "platform/ui/UIComponent.h"
#include "tables/TableCodec.h"
#include "ui/FormCatalog.h"
#include "ui/FormTemplates.h"
#include "ui/UIComponentExtend.h"
#include "ui/rewards/GeneralRewardUI.h"
#include "ui/rewards/RewardFly.h"

namespace QXGame::InvestTest {

// The investment's draws are scripted as (lo, hi, result), in order; a draw whose range is not
// the next scripted one (the scatter of flying icons) answers its lower bound, as do float draws.
class InvestRandom : public Platform::IRandom {
public:
    InvestRandom& Expect(std::int32_t lo, std::int32_t hi, std::int32_t result) {
        _script.push_back({lo, hi, result});
        return *this;
    }
    std::int32_t Range(std::int32_t lo, std::int32_t hiExclusive) override {
        if (_script.empty()) return lo;
        auto [elo, ehi, result] = _script.front();
        if (elo != lo || ehi != hiExclusive) return lo;
        _script.pop_front();
        return result;
    }
    float Range(float lo, float) override { return lo; }
    bool Done() const { return _script.empty(); }

private:
    std::deque<std::tuple<std::int32_t, std::int32_t, std::int32_t>> _script;
};

inline std::filesystem::path SourceDir() {
    const char* dir = std::getenv("AGENCY_SOURCE_DIR");
    return dir ? std::filesystem::path(dir)
               : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

inline std::string ReadSource(const std::string& relative) {
    std::ifstream in(SourceDir() / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Templates as the prefab manager serves them, and every sprite file as present, so what an
// image was told to show can be read back from it.
class SpriteServingManager final : public Testing::TemplateResourceManager {
public:
    using TemplateResourceManager::TemplateResourceManager;
    void LoadAssetSync(const std::string& name, Platform::AssetKind kind, Platform::LoadAssetCallbacks c,
                       std::any userData) override {
        if (name.rfind("Assets/RawAsset/Sprites", 0) == 0) {
            if (c.success) c.success(name, std::make_shared<Platform::SpriteAsset>(name, 0), 0.0f, userData);
            return;
        }
        TemplateResourceManager::LoadAssetSync(name, kind, std::move(c), std::move(userData));
    }
};

class InvestFormFixture : public EconomyTest::EconomyFixture {
protected:
    static constexpr int32_t kMain = static_cast<int32_t>(UIFormType::InvestMainUI);
    static constexpr int32_t kChoose = static_cast<int32_t>(UIFormType::InvestTwoChooseOneUI);
    static constexpr int32_t kDispatch = static_cast<int32_t>(UIFormType::InvestDispatchUI);
    static constexpr int32_t kPicker = static_cast<int32_t>(UIFormType::InvestDispatchChooseAnchorUI);
    static constexpr int32_t kRewardPopup = static_cast<int32_t>(UIFormType::GeneralRewardUI);

    void SetUp() override {
        EconomyFixture::SetUp();
        random = std::make_shared<InvestRandom>();
        GetHost().SetRandom(random);
        localization = std::make_unique<Platform::LocalizationService>(assets);
        GameEntry::Localization = localization.get();
        resource = std::make_unique<Platform::ResourceComponent>();
        resource->SetResourceManager(std::make_unique<SpriteServingManager>(GetHost()));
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
        UGuiForm::CheckBottomBar = nullptr;
        ResourceIdentificationTool::Dispose();
        ASSERT_TRUE(ResourceIdentificationTool::Instance().InitResourceIdentificationInfos(
            ReadSource("data/config/ResourcesIdentification.xml")));
        InvestMainUI::RegisterTemplate();
        InvestTwoChooseOneUI::RegisterTemplate();
        InvestDispatchUI::RegisterTemplate();
        InvestDispatchChooseAnchorUI::RegisterTemplate();
        GeneralRewardUI::RegisterTemplate();
        RegisterGamePoolTemplates();
        PrefabObjectPoolManager::Instance()->SetAssetSource(std::make_shared<ResourcePoolAssetSource>());
        RewardFlyManager::Dispose();
        RewardFlyTargetManager::Dispose();
        floatLayer = GetScene().Create("FloatForm");
        floatLayer->AddComponent<Platform::RectTransform>();
        RewardFlyManager::Instance().Init(*floatLayer);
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
        for (int32_t id : {kMain, kChoose, kDispatch, kPicker, kRewardPopup}) FormTemplates::Unregister(id);
        for (const PoolTemplate& t : GamePoolTemplates()) Platform::PrefabRegistry::Unregister(t.assetPath);
        RewardFlyManager::Dispose();
        RewardFlyTargetManager::Dispose();
        ResourceIdentificationTool::Dispose();
        EconomyFixture::TearDown();
    }

    void FillTables() override {
        EconomyFixture::FillTables();
        std::string error;
        Platform::DataTable<DRUIForm>& forms = Table<DRUIForm>();
        ASSERT_TRUE(TableCodec::ParseTextTable<DRUIForm>(
            ReadSource("data/tables/UIForm.txt"),
            [&](DRUIForm&& row, std::string& e) { return forms.AddDataRow(std::move(row), e); }, error))
            << error;
        AddRows<DRInvestChooseEvent>({{.Id = 1, .Description = 101, .Option = {102, 103}, .Title = 100, .Feedback = 104},
                                      {.Id = 2, .Description = 201, .Option = {202, 203}, .Title = 200, .Feedback = 204}});
        AddRows<DRInvestDispatchEvent>({{.Id = 1, .Description = 301, .Title = 300, .PersonalStyle = {1}},
                                        {.Id = 2, .Description = 401, .Title = 400, .PersonalStyle = {2, 3}}});
        DRInvestEventReward choose;
        choose.Id = 1;
        choose.EventType = 1;
        choose.Rewards = {Item(GameItemType::Diamond, 20), Item(GameItemType::AnchorUpgradeExp, 1500)};
        DRInvestEventReward dispatch;
        dispatch.Id = 2;
        dispatch.EventType = 2;
        dispatch.Rewards = {Item(GameItemType::Diamond, 10), Item(GameItemType::Coin, 5)};
        AddRows<DRInvestEventReward>({choose, dispatch});
        AddRows<DRSound>({{.Id = InvestMainUI::ClickSoundId, .SoundGroup = "UISound", .Volume = 1.0f, .Loop = false}});
        AddRows<DRPersonalStyleText>({{.Id = 1, .Text = "2301"}, {.Id = 2, .Text = "2302"}, {.Id = 3, .Text = "2303"},
                                      {.Id = 4, .Text = "2304"}});
    }

    void AddText(int32_t key, std::string text) { localization->AddRawString(std::to_string(key), std::move(text)); }

    UGuiForm* Form(int32_t id) { return UIComponentExtend::GetUIForm(*ui, id); }
    template <class T>
    T* OpenForm(int32_t id) {
        UIComponentExtend::OpenUIForm(*ui, id);
        EXPECT_TRUE(StepUntil([&] { return Form(id) != nullptr; }, 5)) << id << " did not open";
        return dynamic_cast<T*>(Form(id));
    }
    // A player's tap on a bound tag or node path of an open form.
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
    static bool Shown(const Platform::GameObjectRef& node) { return node.Get() && node.Get()->ActiveInHierarchy(); }

    InvestData& Data() { return *InvestProxy::InvestData(); }

    std::shared_ptr<InvestRandom> random;
    std::unique_ptr<Platform::LocalizationService> localization;
    std::unique_ptr<Platform::ResourceComponent> resource;
    std::unique_ptr<Platform::UIComponent> ui;
    std::unique_ptr<Platform::SoundComponent> sound;
    Platform::GameObjectRef floatLayer;
};

}  // namespace QXGame::InvestTest
