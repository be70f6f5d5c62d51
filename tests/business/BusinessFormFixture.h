/*
 * Brings up enough of the game for a form to open, read real proxies and change them, then takes
 * it all down again. SetUp works in a fixed order: stores, form and view templates, the table that
 * maps asset ids to paths, data tables, and last the proxies, which start on top of those. Tests
 * then set item counts, open forms by id and read the widgets or the recorded mission reports.
 * Much of the state lives in singletons and static fields, so TearDown has to reset it, or one
 * test would leak into the next.
 */
#pragma once
// The form layer with a small running economy under it, for the shop, the shortfall dialog and
// the offline popup: the proxies those forms read and write (items, anchors, business, live,
// purchases, ads), hand-made tables, the real templates of the forms and the pooled views they
// spawn, and recorders of the mission reports and the events they raise.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/TableRows.h"
#include "anchors_live/AnchorProxy.h"
#include "anchors_live/LiveProxy.h"
#include "business/BusinessProxy.h"
#include "business/InvestProxy.h"
#include "business/TimeLimitActivityProxy.h"
#include "business/offline/OfflineProfitUI.h"
#include "business/shop/PromotionPackUI.h"
#include "business/shop/ShopUI.h"
#include "business/shortfall/InsufficientResourcesUI.h"
#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/ResourcePoolAssetSource.h"
#include "core/data/ProxyManager.h"
#include "core/data/UserProxy.h"
#include "core/framework/EventManager.h"
#include "core/framework/RedPointSystem.h"
#include "core/framework/SaveGate.h"
#include "core/states/GameStateManager.h"
#include "core/time/TimeHelper.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SettingsStore.h"
#include "platform_services/ADProxy.h"
#include "platform_services/IAPProxy.h"
#include "platform_services/SDKManager.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "progression/UnifyMissionManager.h"
#include "tables/Constant.h"
#include "ui/FormTestFixture.h"
#include "ui/GameItemManager.h"
#include "ui/GameItemProxy.h"
#include "ui/popup/Toast.h"
#include "ui/popup/UIPopupManager.h"
#include "ui/rewards/DynamicCurrency.h"
#include "ui/rewards/GeneralRewardUI.h"
#include "ui/rewards/RewardFly.h"

namespace QXGame::BusinessFormTest {

using T = GameItemType;

// Builds a reward or price entry for the tables. The extra ints say which one of a kind is meant:
// the star pack's anchor is Item(T::Anchor, 1, {16}), where 16 is the Id of a row in the anchor
// table.
inline GameItemData Item(T type, std::int32_t count, std::vector<std::int32_t> ints = {}) {
    GameItemData item;
    item.GameItemType = type;
    item.Count = count;
    item.CustomDataInt = std::move(ints);
    return item;
}

class BusinessFormFixture : public Testing::FormFixture {
protected:
    // The form ids as plain integers, the shape in which the form table, the resource table and
    // OpenForm take them.
    static constexpr int32_t kShop = static_cast<int32_t>(UIFormType::ShopUI);
    static constexpr int32_t kPack = static_cast<int32_t>(UIFormType::PromotionPackUI);
    static constexpr int32_t kShortfall = static_cast<int32_t>(UIFormType::InsufficientResourcesUI);
    static constexpr int32_t kOffline = static_cast<int32_t>(UIFormType::OfflineProfitUI);
    static constexpr int32_t kReward = static_cast<int32_t>(UIFormType::GeneralRewardUI);
    static constexpr int32_t kToast = static_cast<int32_t>(UIFormType::GlobalToast);

    void SetUp() override {
        FormFixture::SetUp();
        SaveGate::Reset();
        // Preferences live in a memory file system, so tests never touch the disk. The settings
        // store is built on the preference store, hence the order, and GameEntry receives plain
        // pointers to objects the fixture owns.
        prefs = std::make_unique<Platform::PreferenceStore>(fs, "/data");
        settings = std::make_unique<Platform::SettingsStore>(*prefs);
        GameEntry::Preferences = prefs.get();
        GameEntry::Setting = settings.get();
        UIPopupManager::Reset();
        struct F {
            int32_t id;
            const char* group;
            bool mutex;
            std::string_view path;
        };
        // Each form's group, whether it excludes others (the offline and reward dialogs do), and
        // the asset path it is found under.
        const F forms[] = {{kShop, "Default", false, ShopUI::AssetPath},
                           {kPack, "Dialog", false, PromotionPackUI::AssetPath},
                           {kShortfall, "Dialog", false, InsufficientResourcesUI::AssetPath},
                           {kOffline, "Dialog", true, OfflineProfitUI::AssetPath},
                           {kReward, "Dialog", true, GeneralRewardUI::AssetPath},
                           {kToast, "Toast", false, GlobalToast::AssetPath}};
        // Collects one entry per form, and below one per pooled view, linking an asset id to its
        // path. It is parsed once the list is complete.
        std::string xml = "<Resources>";
        for (const F& f : forms) {
            Testing::TestForm form(f.id, f.group, f.mutex, f.id == kToast);
            // The form entries carry the real asset paths; the templates behind them come from the
            // RegisterTemplate calls after the loop.
            form.registered = false;
            form.path = std::string(f.path);
            AddForm(form);
            xml += "<Resource AssetID=\"" + std::to_string(f.id) + "\" AssetPath=\"" + std::string(f.path) + "\"/>";
        }
        ShopUI::RegisterTemplate();
        PromotionPackUI::RegisterTemplate();
        InsufficientResourcesUI::RegisterTemplate();
        OfflineProfitUI::RegisterTemplate();
        GeneralRewardUI::RegisterTemplate();
        GlobalToast::RegisterTemplate();
        ShopItem::RegisterTemplate();
        DynamicCurrencyGroup::RegisterTemplate();
        UnifyToastPrefab::RegisterTemplates();
        // Pooled views are requested by asset id as well, so they need entries beside the forms.
        // The shop rows, for instance, name ShopItem::AssetId as their prefab.
        for (auto [id, path] : {std::pair{ShopItem::AssetId, ShopItem::AssetPath},
                                std::pair{DynamicCurrencyGroup::AssetId, DynamicCurrencyGroup::AssetPath},
                                std::pair{UnifyToastPrefab::PlainAssetId,
                                          std::string_view("Assets/GameAsset/Prefabs/Toast/ToastPrefab.prefab")}})
            xml += "<Resource AssetID=\"" + std::to_string(id) + "\" AssetPath=\"" + std::string(path) + "\"/>";
        xml += "</Resources>";
        // The instance is dropped before it is filled, so the entries come from this test's xml
        // and not from an earlier one.
        ResourceIdentificationTool::Dispose();
        ASSERT_TRUE(ResourceIdentificationTool::Instance().InitResourceIdentificationInfos(xml));
        PrefabObjectPoolManager::Instance()->SetAssetSource(std::make_shared<ResourcePoolAssetSource>());
        // The tables are filled before the proxies start, so the proxies find their rows when they
        // initialise. FillTables is virtual and is called from SetUp, not from a constructor, so a
        // derived fixture's version takes effect here.
        FillTables();
        StartGame();
        // Listening starts after the game is up, so missions holds what the test causes and
        // nothing reported during start. The listener captures this, which is why TearDown removes
        // it before anything else.
        UnifyMissionManager::ReportObservers().AddListener(EventAction<const UnifyMissionReport&>::ListenerType::Make(
            ListenerOwner::Plain(this), "missions", [this](const UnifyMissionReport& r) { missions.push_back(r); }));
    }

    void TearDown() override {
        UnifyMissionManager::ReportObservers().RemoveAllListeners();
        SDKManager::ResetForNewRun();
        UIPopupManager::Reset();
        // A static value that the offline tests may set; left standing, it would give the next
        // test offline time it never asked for.
        TimeHelper::OfflineSecond = 0;
        // Template registrations outlive the fixture, so those made in SetUp are withdrawn by form
        // id here and by prefab path in the next loop.
        for (int32_t id : {kShop, kPack, kShortfall, kOffline, kReward, kToast}) FormTemplates::Unregister(id);
        for (std::string_view path : {ShopItem::AssetPath, DynamicCurrencyGroup::AssetPath})
            Platform::PrefabRegistry::Unregister(std::string(path));
        FormFixture::TearDown();
        GameStateManager::ResetRunState();
        EventManager::Dispose();
        RedPointSystem::Dispose();
        // Cleared after the base class has finished its own teardown, so code running there can
        // still reach the stores, and before the fixture's members are destroyed, so GameEntry is
        // not left pointing at freed objects.
        GameEntry::Setting = nullptr;
        GameEntry::Preferences = nullptr;
    }

    // Gives a test the live table, for changing or reading rows that FillTables has put there.
    template <class Row>
    Platform::DataTable<Row>& Table() {
        return Testing::TableIn<Row>(*tables);
    }
    template <class Row>
    void AddRows(std::initializer_list<Row> rows) {
        Testing::AddRowsTo<Row>(*tables, rows);
    }

    // Describes an item and where a player can get more of it. Zero diamonds means it can't be
    // bought with them, ad is the Id of a row in DRItemAD or 0 for none, and functions holds ids
    // of DRUnifyFunctionUnlock, with {-1} for none. dataCount is 1 for items that need an id
    // beside their type, such as anchors.
    static DRGameItem ItemRow(T type, std::vector<std::int32_t> kinds, std::int32_t diamonds, std::int32_t ad,
                              std::vector<std::int32_t> functions, std::int32_t dataCount = 0) {
        DRGameItem row;
        row.Id = static_cast<std::int32_t>(type);
        row.GameItemTypes = std::move(kinds);
        row.OneDiamondValue = diamonds;
        row.SourceByAD = ad;
        row.SourceByFunction = std::move(functions);
        // Text keys are derived from the item's id, so each item has its own name and tip: id 3
        // gives 1003 and 1103.
        row.NameLocationKey = 1000 + row.Id;
        row.TipsLocationKey = 1100 + row.Id;
        row.BelongFunctionType = 1;
        row.BackGroundType = 1;
        row.DataCount = dataCount;
        return row;
    }

    // Cash: a function (the business) and an ad; coins: 2 diamonds each and an ad; permits: 50
    // diamonds and three functions; anchor shards: 10 diamonds and the card draw; free live
    // power: paid power too, 30 diamonds; paid power: 30 diamonds; R shards: nothing at all.
    virtual void FillTables() {
        AddRows<DRGameItem>({
            ItemRow(T::Cash, {1}, 0, 1, {1}),
            ItemRow(T::Diamond, {2}, 0, 0, {-1}),
            ItemRow(T::Coin, {3}, 2, 3, {-1}),
            ItemRow(T::CompanyUpgradeTicket, {5}, 50, 0, {11, 6, 12}),
            ItemRow(T::AnchorFragment, {7}, 10, 0, {9}, 1),
            ItemRow(T::CashByTimes, {8}, 0, 0, {-1}),
            ItemRow(T::Anchor, {9}, 0, 0, {-1}, 1),
            ItemRow(T::CardTicket, {10}, 100, 5, {-1}),
            ItemRow(T::FreeLivePower, {13, 14}, 30, 0, {-1}),
            ItemRow(T::LivePower, {14}, 30, 0, {-1}),
            ItemRow(T::RFragments, {17}, 0, 0, {-1}),
            ItemRow(T::SRFragments, {18}, 0, 0, {-1}),
            ItemRow(T::SSRFragments, {19}, 0, 0, {-1}),
        });
        // Ids 1, 3 and 5 are the ones that the cash, coin and card ticket rows above name as their
        // ad.
        AddRows<DRItemAD>({{.Id = 1, .PlacementID = "ad_cash", .TimesInDaily = 3, .Rewards = {Item(T::CashByTimes, 300)}},
                           {.Id = 3, .PlacementID = "ad_coin", .TimesInDaily = 3, .Rewards = {Item(T::Coin, 50)}},
                           {.Id = 5, .PlacementID = "ad_ticket", .TimesInDaily = 0, .Rewards = {Item(T::CardTicket, 1)}}});
        // Products 1, 2 and 8 are also sold through the shop rows below, matched by ProductId. The
        // star pack, number 7, has no shop row; its reward mixes an anchor with two currencies.
        AddRows<DRItemIAP>({{.Id = 1, .ProductId = "diamonds.60", .PrizeValue = 99, .Rewards = {Item(T::Diamond, 60)}},
                            {.Id = 2, .ProductId = "diamonds.330", .PrizeValue = 499, .Rewards = {Item(T::Diamond, 330)}},
                            {.Id = 7, .ProductId = "pack.star", .PrizeValue = 299,
                             .Rewards = {Item(T::Anchor, 1, {16}), Item(T::Diamond, 300), Item(T::CardTicket, 10)}},
                            {.Id = 8, .ProductId = "tickets.10", .PrizeValue = 1000,
                             .Rewards = {Item(T::CardTicket, 10), Item(T::Coin, 5)}}});
        AddRows<DRShopItem>({{.Id = 1, .ProductId = "diamonds.60", .Icon = "shop_diamond_1", .PrefabAssetID = ShopItem::AssetId},
                             {.Id = 2, .ProductId = "diamonds.330", .Icon = "shop_diamond_2", .PrefabAssetID = ShopItem::AssetId},
                             {.Id = 3, .ProductId = "tickets.10", .Icon = "shop_ticket", .PrefabAssetID = ShopItem::AssetId}});
        // One anchor for each rarity from 1 to 4. Anchor 16 has to exist because the star pack
        // gives it away.
        AddRows<DRAnchor>({AnchorRow(2, 1), AnchorRow(6, 2), AnchorRow(16, 3), AnchorRow(20, 4)});
        // The rows cover the functions that the items above name as sources: 1 for cash, 9 for
        // anchor shards, and 11, 6 and 12 for the permits. Number 11 is the one with a lock tip,
        // and 12 has "-1" in place of a name key.
        AddRows<DRUnifyFunctionUnlock>({FunctionRow(1, "4101", -1, 1), FunctionRow(6, "4106", -1, 4),
                                        FunctionRow(9, "4109", -1, 3), FunctionRow(11, "4111", 4161, 4),
                                        FunctionRow(12, "-1", -1, 4)});
        // The head office earns 10 a second from level 1 on.
        AddRows<DRCompanyLevel>({{.Id = 1, .Level = 1, .UpgradeNeedResource = 2, .AllBuildingProfitMultiple = 1,
                                  .ClickProfit = 10, .CompanyStyle = 1, .AutoClickMultiple = 1}});
        AddRows<DRUserLevel>({{.Id = 1, .Level = 1, .ProfitToUnlock = 50, .FansToUnlock = 300, .StaffUpperLimit = 10}});
    }
    static DRAnchor AnchorRow(std::int32_t id, std::int32_t rarity) {
        DRAnchor row;
        row.Id = id;
        row.Rarity = rarity;
        // The name is a text key written as a string, 2100 plus the id, so anchor 16 gets "2116".
        row.ProfessionName = std::to_string(2100 + id);
        return row;
    }
    static DRUnifyFunctionUnlock FunctionRow(std::int32_t id, std::string name, std::int32_t lockTip, std::int32_t state) {
        DRUnifyFunctionUnlock row;
        row.Id = id;
        row.FunctionName = std::move(name);
        row.LockTipsLocationKey = lockTip;
        row.GameState = state;
        return row;
    }

    // Proxies initialise over several frames and report back through the callback. The flag is a
    // local captured by reference, so the function steps the game until it is set, and fails the
    // test if that takes longer than the bound of 100.
    void StartGame() {
        ProxyManager* manager = ProxyManager::Instance();
        manager->ProxyInitDataList = {
            ProxyInitData::Of<GameItemProxy>(),  ProxyInitData::Of<UserProxy>(),   ProxyInitData::Of<UnifyFunctionUnlockProxy>(),
            ProxyInitData::Of<AnchorProxy>(),    ProxyInitData::Of<BusinessProxy>(), ProxyInitData::Of<LiveProxy>(),
            ProxyInitData::Of<InvestProxy>(),    ProxyInitData::Of<IAPProxy>(),      ProxyInitData::Of<ADProxy>(),
            ProxyInitData::Of<TimeLimitActivityProxy>(),
        };
        bool ready = false;
        manager->InitProxy([&] { ready = true; });
        ASSERT_TRUE(StepUntil([&] { return ready; }, 100));
    }

    IAPProxy& IAP() { return *ProxyManager::IAPProxy(); }
    ADProxy& Ads() { return *ProxyManager::ADProxy(); }
    BusinessProxy& Business() { return *ProxyManager::BusinessProxy(); }
    // Writes the stored count directly and does not go through GameItemManager, so a test can set
    // a balance without earning or spending anything.
    void SetCount(T type, std::int64_t count) { ProxyManager::GameItemProxy()->GetSingleItemData(type).count = count; }
    // The extra ints pick out one item among those sharing a type, as with the anchor in Item.
    std::int64_t Count(T type, const std::vector<std::int32_t>& ints = {}) { return GameItemManager::GetItemCount(type, ints); }

    // Returns null if the form did not appear within the wait or is of another class than asked
    // for, since the cast of a null or foreign form yields null. Callers should check before use.
    template <class Form>
    Form* OpenForm(int32_t id, std::any userData = {}) {
        Open(id, std::move(userData));
        StepUntil([&] { return Form_(id) != nullptr; }, 5);
        StepSeconds(0.3);  // the dialogs' opening pop
        return dynamic_cast<Form*>(Form_(id));
    }
    // Looks the form up afresh on every call, so it also tells whether a form has closed in the
    // meantime.
    UGuiForm* Form_(int32_t id) { return UIComponentExtend::GetUIForm(*ui, id); }
    // Adds up the amounts in the purchase reports and does not count the reports themselves: two
    // reports with num 1 and 2 give 3.
    int32_t Purchases() {
        int32_t n = 0;
        for (const UnifyMissionReport& r : missions) n += r.type == UnifyMissionType::PurchaseIAPTimes ? r.num : 0;
        return n;
    }

    // Members are destroyed in reverse order, so the settings go before the preferences they were
    // built on, and the preferences before this fixture's hold on the file system. Keep the three
    // in this order.
    std::shared_ptr<Platform::MemoryFileSystem> fs = std::make_shared<Platform::MemoryFileSystem>();
    std::unique_ptr<Platform::PreferenceStore> prefs;
    std::unique_ptr<Platform::SettingsStore> settings;
    std::vector<UnifyMissionReport> missions;
};

}  // namespace QXGame::BusinessFormTest
