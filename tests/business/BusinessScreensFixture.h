/*
 * Builds a working UI on top of the economy, so tests can open forms, load the business map and
 * read what is shown. SetUp first lets EconomyFixture fill the tables and start the proxies, then
 * creates the resource and UI components, publishes them through GameEntry and registers the
 * templates that forms and pooled objects are made from. Tests then open and inspect forms through
 * the driver, while shortfall openings collect in a list. TearDown takes this apart before the
 * base fixture goes, because much of it is reachable through statics that would otherwise leak
 * into the next test.
 */
#pragma once
// The business screens on the small economy of EconomyFixture: the UI framework with the
// shipped form rows and asset ids, the business forms, the toast form and the pooled map and
// toasts, and a recorder of the shortfall dialog's openings.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "EconomyFixture.h"
#include "business/building/BuildingInfoUI.h"
#include "business/building/BusinessUpgradeUI.h"
#include "business/map/BusinessMainUI.h"
#include "business/map/BusinessMap.h"
#include "business/map/BusinessShortfall.h"
#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/ResourceIdentificationTool.h"
#include "core/assets/ResourcePoolAssetSource.h"
#include "platform/resources/Localization.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/resources/PrefabResourceManager.h"
#include "platform/resources/ResourceComponent.h"
#include "platform/ui/UIComponent.h"
#include "tables/Constant.h"
#include "tables/TableCodec.h"
#include "tables/TableTestUtil.h"
#include "ui/FormCatalog.h"
#include "ui/FormTemplates.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "ui/UIComponentExtend.h"
#include "ui/UIHelper.h"
#include "ui/UiDriver.h"
#include "ui/popup/Toast.h"
#include "progression/MainMissionProxy.h"

namespace QXGame::EconomyTest {

using TableTest::ReadFile;
using TableTest::SourceDir;

// One opening of the shortfall dialog as the business code requested it. The dialog itself is not
// shown; a test can call onExchange to play the player's exchange.
struct ShortfallCall {
    GameItemType type = GameItemType::None;
    std::int64_t current = 0;
    std::int64_t target = 0;
    std::function<void()> onExchange;
};

class BusinessScreensFixture : public EconomyFixture {
protected:
    // The position in this list is passed to AddUIGroup as the group's number, so the order of the
    // names matters.
    static constexpr const char* kGroups[] = {"Default", "Fullscreen", "BottomTab", "Dialog",
                                              "Dialog-0", "Guide",      "Toast",     "Loading"};

    void FillTables() override {
        // The base rows come first; the player level 3 added below extends its levels 1 and 2.
        EconomyFixture::FillTables();
        // Room for 30 hires at level 3.
        AddRows<DRUserLevel>({{.Id = 3, .Level = 3, .ProfitToUnlock = 5000, .FansToUnlock = 9000, .StaffUpperLimit = 40}});
        UIFormRows();
    }

    // The shipped form rows.
    void UIFormRows() {
        const std::string rows = ReadFile(SourceDir() / "data/tables/UIForm.txt");
        std::string error;
        auto& forms = Table<DRUIForm>();
        // A row the table rejects also fails the parse, with the reason in `error`. The assertion
        // only leaves this function, so SetUp still carries on after a failure.
        ASSERT_TRUE(TableCodec::ParseTextTable<DRUIForm>(
            rows, [&](DRUIForm&& row, std::string& e) { return forms.AddDataRow(std::move(row), e); }, error))
            << error;
    }

    std::vector<ProxyInitData> Proxies() override {
        std::vector<ProxyInitData> list = EconomyFixture::Proxies();
        // Appended last, so the base proxies keep their boot order and are listed before the
        // mission proxy.
        list.push_back(ProxyInitData::Of<MainMissionProxy>());
        return list;
    }

    void SetUp() override {
        // Must come first: it provides the host, the tables and the assets that the components
        // below are built on.
        EconomyFixture::SetUp();
        resource = std::make_unique<Platform::ResourceComponent>();
        resource->SetResourceManager(std::make_unique<Platform::PrefabResourceManager>(GetHost()));
        ui = std::make_unique<Platform::UIComponent>(GetHost(), resource.get());
        for (int i = 0; i < static_cast<int>(std::size(kGroups)); ++i) ui->AddUIGroup(kGroups[i], i);
        GameEntry::UI = ui.get();
        GameEntry::Resource = resource.get();
        // Drops the identification data of an earlier test, so the file is read into a fresh
        // instance.
        ResourceIdentificationTool::Dispose();
        ASSERT_TRUE(ResourceIdentificationTool::Instance().InitResourceIdentificationInfos(
            ReadFile(SourceDir() / "data/config/ResourcesIdentification.xml")));
        RegisterGameFormTemplates();
        RegisterGamePoolTemplates();
        PrefabObjectPoolManager::Instance()->SetAssetSource(std::make_shared<ResourcePoolAssetSource>());
        // Replaces the real opening with a recorder. The lambda captures the fixture, so TearDown
        // has to clear it.
        BusinessShortfall::Opener = [this](GameItemType type, std::int64_t current, std::int64_t target,
                                           std::function<void()> onExchange) {
            shortfalls.push_back({type, current, target, std::move(onExchange)});
        };
        driver = std::make_unique<UiDriver>(GetHost(), *ui);
        localization = std::make_unique<Platform::LocalizationService>(assets);
        localization->AddRawString("117", "Staff limit");
        localization->AddRawString("136", "Not enough cash");
        // The keys match the BuildingName values of the base tables: Building_3, for example,
        // shows as B3.
        for (std::int32_t b = 1; b <= 11; ++b) localization->AddRawString("Building_" + std::to_string(b), "B" + std::to_string(b));
        GameEntry::Localization = localization.get();
    }

    void TearDown() override {
        BusinessShortfall::Opener = nullptr;
        // SetUp does not set these two hooks; they are cleared in case a test did, since they are
        // static too.
        CompanyInfo::RegisterClickCompanyFinger = nullptr;
        CompanyInfo::DespawnClickCompanyFinger = nullptr;
        GameEntry::Localization = nullptr;
        localization.reset();
        // The driver holds a reference to the UI component, so it goes first.
        driver.reset();
        // Only tests that called LoadMap have a scene. The frame stepped afterwards lets the host
        // process the destruction while the UI still exists.
        if (scene.IsAlive()) GetHost().Scene().Destroy(scene);
        StepFrames(1);
        // The UI was given a raw pointer to the resource component, which is why `resource` is
        // left to be destroyed later with the fixture.
        ui.reset();
        GameEntry::UI = nullptr;
        GameEntry::Resource = nullptr;
        for (const FormTemplates::Entry& e : FormTemplates::All()) FormTemplates::Unregister(e.formId);
        for (const PoolTemplate& t : GamePoolTemplates()) Platform::PrefabRegistry::Unregister(t.assetPath);
        Platform::PrefabRegistry::Unregister(std::string(Constant::Scene::BusinessScene));
        ResourceIdentificationTool::Dispose();
        // Last, because the steps above still use the host that the base fixture tears down.
        EconomyFixture::TearDown();
    }

    // ---- the map ----
    // The business scene made as the scene load makes it; the map arrives from its pool.
    BusinessModule* LoadMap() {
        scene = Platform::PrefabRegistry::Instantiate(GetHost().Scene(), Constant::Scene::BusinessScene);
        EXPECT_TRUE(scene.IsAlive());
        BusinessManager* manager = scene->GetComponentInChildren<BusinessManager>();
        EXPECT_NE(manager, nullptr);
        // One frame lets the map arrive before its module is handed out; without a manager the
        // result is null.
        StepFrames(1);
        return manager ? manager->Module() : nullptr;
    }
    BuildingInfo* Marker(BusinessModule* map, std::int32_t id) {
        // Accepts a null map, so a failed LoadMap gives a null marker here instead of a crash.
        return map ? map->FindBuilding(static_cast<BuildingType>(id)) : nullptr;
    }

    // ---- forms ----
    template <class T>
    T* OpenForm(UIFormType id, UGUIParamsPtr bag = nullptr) {
        // The parameters travel as a std::any holding the shared pointer type; without a bag the
        // any is empty, not a null pointer.
        UIComponentExtend::OpenUIForm(*ui, id, bag ? std::any(bag) : std::any());
        // Waits up to 2 seconds for the form. A timeout is a non-fatal failure and the function
        // still returns, with null if the form is absent or is not a T.
        EXPECT_TRUE(driver->UntilForm(static_cast<std::int32_t>(id), 2.0)) << UIFormTypeText(id);
        StepSeconds(0.3);  // the dialog's pop
        return dynamic_cast<T*>(driver->FindForm(static_cast<std::int32_t>(id)));
    }
    template <class T>
    T* FindForm(UIFormType id) {
        return dynamic_cast<T*>(driver->FindForm(static_cast<std::int32_t>(id)));
    }
    // The visible text of a node of an open form ("" when there is none).
    std::string TextOf(UIFormType id, const std::string& path) {
        // Each failure gives its own marker text, so a failed comparison tells a closed form, an
        // inactive node and a wrong path apart. The first widget with the path decides.
        std::optional<FormDescription> d = driver->Describe(static_cast<std::int32_t>(id));
        if (!d) return "<form not open>";
        for (const WidgetInfo& w : d->widgets)
            if (w.path == path) return w.active ? w.text : "<hidden>";
        return "<no node>";
    }
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        // Looks only at the forms open in the Toast group and skips those that are not a
        // GlobalToast.
        for (UGuiForm* form : UIHelper::GetCurrentOpenUIForm("Toast"))
            if (auto* toast = dynamic_cast<GlobalToast*>(form)) out.push_back(toast->Content());
        return out;
    }

    void UnlockBuilding(std::int32_t id, std::int32_t staff = 1, std::int32_t level = 1) {
        // Writes the fields directly, as a starting state: nothing is announced, so a form that is
        // already open is not told of the change.
        BuildingData& b = Business().GetBuildingData(id);
        b.isUnlock = true;
        b.hireStaffCount = staff;
        b.level = level;
    }
    void OwnAnchor(std::int32_t id) { Anchors().AddGirlCharacterData(id); }

    std::unique_ptr<Platform::ResourceComponent> resource;
    std::unique_ptr<Platform::UIComponent> ui;
    std::unique_ptr<UiDriver> driver;
    std::unique_ptr<Platform::LocalizationService> localization;
    Platform::GameObjectRef scene;
    std::vector<ShortfallCall> shortfalls;
};

}  // namespace QXGame::EconomyTest
