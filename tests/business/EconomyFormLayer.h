#pragma once
// The form layer over a running economy fixture (EconomyFixture or one made from it): a UI
// component with the game's groups, the sound component, a dictionary of the texts a test adds,
// the shipped form rows and asset ids, the pooled views, the reward fly on a float-form layer,
// and the helpers to open forms, tap their nodes and read their texts. A fixture adds its own
// form templates in SetUp and takes them back in TearDown.
#include <gtest/gtest.h>

#include <any>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/ResourceIdentificationTool.h"
#include "core/assets/ResourcePoolAssetSource.h"
#include "core/audio/SoundExtension.h"
#include "core/tools/EventSystemTool.h"
#include "platform/framework/GameEntry.h"
#include "platform/media/SoundComponent.h"
#include "platform/resources/Localization.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/resources/ResourceAsset.h"
#include "platform/resources/ResourceComponent.h"
#include "platform/ui/InputRouting.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIComponent.h"
#include "platform/ui/UIText.h"
#include "support/TemplateResourceManager.h"
#include "tables/TableCodec.h"
#include "ui/FormCatalog.h"
#include "ui/FormTemplates.h"
#include "ui/UGuiForm.h"
#include "ui/UIComponentExtend.h"
#include "ui/rewards/RewardFly.h"

namespace QXGame::EconomyTest {

inline std::filesystem::path SourceDir() {
    const char* dir = std::getenv("AGENCY_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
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

template <class Economy>
class EconomyFormLayer : public Economy {
protected:
    void SetUp() override {
        Economy::SetUp();
        localization = std::make_unique<Platform::LocalizationService>(this->assets);
        GameEntry::Localization = localization.get();
        resource = std::make_unique<Platform::ResourceComponent>();
        resource->SetResourceManager(std::make_unique<SpriteServingManager>(this->GetHost()));
        ui = std::make_unique<Platform::UIComponent>(this->GetHost(), resource.get());
        int depth = 0;
        for (const char* g : {"Default", "Fullscreen", "BottomTab", "Dialog", "Dialog-0", "Guide", "Toast", "Loading"})
            ui->AddUIGroup(g, depth++);
        GameEntry::UI = ui.get();
        GameEntry::Resource = resource.get();
        sound = std::make_unique<Platform::SoundComponent>(&this->GetHost());
        for (const char* group : {"Music", "Sound", "UISound", "Dubbing"}) sound->AddSoundGroup(group);
        GameEntry::Sound = sound.get();
        SoundExtension::ResetRunState();
        UGuiForm::CheckBottomBar = nullptr;
        ResourceIdentificationTool::Dispose();
        ASSERT_TRUE(ResourceIdentificationTool::Instance().InitResourceIdentificationInfos(
            ReadSource("data/config/ResourcesIdentification.xml")));
        RegisterGamePoolTemplates();
        PrefabObjectPoolManager::Instance()->SetAssetSource(std::make_shared<ResourcePoolAssetSource>());
        RewardFlyManager::Dispose();
        RewardFlyTargetManager::Dispose();
        floatLayer = this->GetScene().Create("FloatForm");
        floatLayer->template AddComponent<Platform::RectTransform>();
        RewardFlyManager::Instance().Init(*floatLayer);
    }

    void TearDown() override {
        EventSystemTool::EnableEventSystem();
        ui.reset();
        GameEntry::UI = nullptr;
        GameEntry::Resource = nullptr;
        GameEntry::Localization = nullptr;
        GameEntry::Sound = nullptr;
        sound.reset();
        SoundExtension::ResetRunState();
        for (const PoolTemplate& t : GamePoolTemplates()) Platform::PrefabRegistry::Unregister(t.assetPath);
        RewardFlyManager::Dispose();
        RewardFlyTargetManager::Dispose();
        ResourceIdentificationTool::Dispose();
        Economy::TearDown();
    }

    // The form rows as the game ships them.
    void FillTables() override {
        Economy::FillTables();
        std::string error;
        Platform::DataTable<DRUIForm>& forms = this->template Table<DRUIForm>();
        ASSERT_TRUE(TableCodec::ParseTextTable<DRUIForm>(
            ReadSource("data/tables/UIForm.txt"),
            [&](DRUIForm&& row, std::string& e) { return forms.AddDataRow(std::move(row), e); }, error))
            << error;
    }

    void AddText(int32_t key, std::string text) { localization->AddRawString(std::to_string(key), std::move(text)); }

    UGuiForm* Form(int32_t id) { return UIComponentExtend::GetUIForm(*ui, id); }
    template <class T>
    T* OpenForm(int32_t id, std::any userData = {}) {
        UIComponentExtend::OpenUIForm(*ui, id, std::move(userData));
        EXPECT_TRUE(this->StepUntil([&] { return Form(id) != nullptr; }, 5)) << id << " did not open";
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
    static bool Shown(const Platform::GameObject* node) { return node && node->ActiveInHierarchy(); }

    std::unique_ptr<Platform::LocalizationService> localization;
    std::unique_ptr<Platform::ResourceComponent> resource;
    std::unique_ptr<Platform::UIComponent> ui;
    std::unique_ptr<Platform::SoundComponent> sound;
    Platform::GameObjectRef floatLayer;
};

}  // namespace QXGame::EconomyTest
