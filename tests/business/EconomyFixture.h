#pragma once
// A small running economy for tests: a Host, an in-memory settings store, a data-table store
// filled with small hand-made tables, and the proxies the item store, the business and the
// investments need, made through the proxy manager as the boot makes them. Recorders capture the
// mission reports, the unlock triggers, chosen events and badge notifications in one ordered log.
//
// Tables are filled by FillTables() before any proxy exists (override it for other data; rows
// must not be added once records have cached row pointers).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "anchors_live/AnchorProxy.h"
#include "business/BusinessProxy.h"
#include "business/InvestProxy.h"
#include "business/TimeLimitActivityProxy.h"
#include "platform/framework/GameEntry.h"
#include "core/states/GameStateManager.h"
#include "core/data/ProxyManager.h"
#include "core/time/TimeHelper.h"
#include "core/data/UserProxy.h"
#include "core/framework/EventManager.h"
#include "core/framework/RedPointSystem.h"
#include "core/framework/SaveGate.h"
#include "platform/resources/DataTableStore.h"
#include "platform/resources/FileAssets.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SettingsStore.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "progression/UnifyMissionManager.h"
#include "support/HostFixture.h"
#include "support/TableRows.h"
#include "tables/DataTableExtension.h"
#include "ui/GameItemManager.h"
#include "ui/GameItemProxy.h"

namespace QXGame::EconomyTest {

// Integer draws come from a script of (lo, hi, result) and are recorded; float draws (the save
// delays) answer their lower end, so saves never disturb the script.
class IntScriptRandom : public Platform::IRandom {
public:
    IntScriptRandom& Expect(std::int32_t lo, std::int32_t hi, std::int32_t result) {
        _script.push_back({lo, hi, result});
        return *this;
    }
    std::int32_t Range(std::int32_t lo, std::int32_t hiExclusive) override {
        if (_script.empty())
            throw std::logic_error("unexpected draw [" + std::to_string(lo) + ", " + std::to_string(hiExclusive) + ")");
        auto [elo, ehi, result] = _script.front();
        _script.pop_front();
        if (elo != lo || ehi != hiExclusive)
            throw std::logic_error("draw [" + std::to_string(lo) + ", " + std::to_string(hiExclusive) +
                                   ") where [" + std::to_string(elo) + ", " + std::to_string(ehi) + ") was expected");
        ++intDraws;
        return result;
    }
    float Range(float lo, float) override { return lo; }
    bool Done() const { return _script.empty(); }
    int intDraws = 0;

private:
    std::deque<std::tuple<std::int32_t, std::int32_t, std::int32_t>> _script;
};

class EconomyFixture : public Testing::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        SaveGate::Reset();
        prefs = std::make_unique<Platform::PreferenceStore>(fs, "/data");
        settings = std::make_unique<Platform::SettingsStore>(*prefs);
        GameEntry::Preferences = prefs.get();
        GameEntry::Setting = settings.get();
        tables = std::make_unique<Platform::DataTableStore>(assets);
        GameEntry::DataTable = tables.get();
        FillTables();
        StartGame();
    }

    void TearDown() override {
        if (random) {
            EXPECT_TRUE(random->Done()) << "scripted draws left over";
        }
        UnifyMissionManager::ReportObservers().RemoveAllListeners();
        UnifyFunctionUnlockProxy::TriggerObservers().RemoveAllListeners();
        BusinessProxy::ProfitRankCheckAddPoint = nullptr;
        TimeHelper::OfflineSecond = 0;
        HostFixture::TearDown();
        GameStateManager::ResetRunState();
        EventManager::Dispose();
        RedPointSystem::Dispose();
        GameEntry::DataTable = nullptr;
        GameEntry::Setting = nullptr;
        GameEntry::Preferences = nullptr;
    }

    // ---- tables ----

    template <class Row>
    Platform::DataTable<Row>& Table() {
        return Testing::TableIn<Row>(*tables);
    }
    template <class Row>
    void AddRows(std::initializer_list<Row> rows) {
        Testing::AddRowsTo<Row>(*tables, rows);
    }

    // Loads these tables from the sources the game ships (data/tables) in place of hand-made rows.
    void LoadShippedTables(std::initializer_list<const char*> names) {
        const char* dir = std::getenv("AGENCY_SOURCE_DIR");
        const std::filesystem::path source =
            dir ? std::filesystem::path(dir) : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
        int done = 0;
        tables->AddSuccessHandler([&](const Platform::DataTableLoadSuccess&) { ++done; });
        tables->AddFailureHandler([](const Platform::DataTableLoadFailure& f) {
            ADD_FAILURE() << f.dataTableAssetName << ": " << f.errorMessage;
        });
        for (const char* name : names) {
            std::ifstream in(source / "data" / "tables" / (std::string(name) + ".txt"), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            ASSERT_FALSE(text.str().empty()) << name;
            const std::string asset = "Assets/GameAsset/DataTables/" + std::string(name) + ".txt";
            assets.AddMemoryAsset(asset, text.str());
            DataTableExtension::LoadDataTable(*tables, name, asset, nullptr);
        }
        assets.Pump();
        ASSERT_EQ(done, static_cast<int>(names.size()));
    }

    static GameItemData Item(GameItemType type, std::int32_t count, std::vector<std::int32_t> ints = {}) {
        GameItemData item;
        item.GameItemType = type;
        item.Count = count;
        item.CustomDataInt = std::move(ints);
        return item;
    }

    static DRGameItem ItemRow(GameItemType type, std::int32_t dataCount, std::int32_t backGround) {
        DRGameItem row;
        row.Id = static_cast<std::int32_t>(type);
        row.BackGroundType = backGround;
        row.DataCount = dataCount;
        return row;
    }

    static DRAnchor AnchorRow(std::int32_t id, std::int32_t rarity, std::int32_t operating) {
        DRAnchor row;
        row.Id = id;
        row.Rarity = rarity;
        row.BaseOperatingValue = operating;
        return row;
    }

    // How many extra ints the clothes row asks for (the shipped data says 2).
    std::int32_t clothesDataCount = 2;
    // And the gift row (the shipped data says 1).
    std::int32_t giftDataCount = 1;
    // Points per investment level and steps per point.
    std::int32_t points = 5;
    std::int32_t steps = 10;

    // The data every test starts from: small enough to check by hand.
    virtual void FillTables() {
        using T = GameItemType;
        AddRows<DRGameItem>({ItemRow(T::Cash, 0, 1), ItemRow(T::Diamond, 0, 2), ItemRow(T::Coin, 0, 0),
                             ItemRow(T::AnchorUpgradeExp, 0, 2), ItemRow(T::CompanyUpgradeTicket, 0, 3),
                             ItemRow(T::AnchorFragment, 1, 1), ItemRow(T::CashByTimes, 0, 1), ItemRow(T::Anchor, 1, 1),
                             ItemRow(T::CardTicket, 0, 3), ItemRow(T::AnchorClothes, clothesDataCount, 3), ItemRow(T::AnchorGift, giftDataCount, 2),
                             ItemRow(T::FreeLivePower, 0, 1), ItemRow(T::RollerBrush, 0, 7)});
        // Level 3 is the top: there is no row for level 4.
        AddRows<DRBuildingLevel>({{.Id = 1, .Level = 1, .StaffNumToUpgrade = 5, .FacilityProfitMultiple = 2, .UpgradeNeedResource = 20},
                                  {.Id = 2, .Level = 2, .StaffNumToUpgrade = 10, .FacilityProfitMultiple = 3, .UpgradeNeedResource = 50},
                                  {.Id = 3, .Level = 3, .StaffNumToUpgrade = 15, .FacilityProfitMultiple = 5, .UpgradeNeedResource = 0}});
        for (std::int32_t b = 1; b <= 11; ++b) {
            DRBuildingUnlock row;
            row.Id = b;
            row.BuildingName = "Building_" + std::to_string(b);
            row.BuildingType = b;
            row.PlayerLevelToShow = b <= 2 ? 1 : 2;
            // Building 1 at the start, building 2 at point 2 of level 1, the rest from level 2 on.
            row.InvestLevelToUnlock = b == 1 ? "1-1" : b == 2 ? "1-2" : std::to_string(b) + "-1";
            row.UnlockNeedResource = 100 * b;
            AddRows<DRBuildingUnlock>({row});
        }
        // The company earns by itself from level 2 on.
        AddRows<DRCompanyLevel>({{.Id = 1, .Level = 1, .UpgradeNeedResource = 2, .AllBuildingProfitMultiple = 1, .ClickProfit = 10, .CompanyStyle = 1, .AutoClickMultiple = 0},
                                 {.Id = 2, .Level = 2, .UpgradeNeedResource = 3, .AllBuildingProfitMultiple = 2, .ClickProfit = 30, .CompanyStyle = 1, .AutoClickMultiple = 1},
                                 {.Id = 3, .Level = 3, .UpgradeNeedResource = 0, .AllBuildingProfitMultiple = 3, .ClickProfit = 80, .CompanyStyle = 2, .AutoClickMultiple = 1}});
        AddRows<DRUserLevel>({{.Id = 1, .Level = 1, .ProfitToUnlock = 50, .FansToUnlock = 300, .StaffUpperLimit = 10},
                              {.Id = 2, .Level = 2, .ProfitToUnlock = 400, .FansToUnlock = 1200, .StaffUpperLimit = 20}});
        DRInvest invest;
        invest.Id = 1;
        invest.HasRewardCount = points;
        invest.ClickButtonCount = steps;
        invest.Rewards = {Item(GameItemType::RollerBrush, 5)};
        AddRows<DRInvest>({invest});
        AddRows<DRAnchor>({AnchorRow(1, 1, 15), AnchorRow(2, 2, 20), AnchorRow(3, 3, 35), AnchorRow(5, 2, 10)});
        AddRows<DRAnchorCardChangetoFragment>({{.Id = 1, .Rarity = 1, .FragmentCout = 10},
                                               {.Id = 2, .Rarity = 2, .FragmentCout = 20},
                                               {.Id = 3, .Rarity = 3, .FragmentCout = 30}});
    }

    // ---- the proxies ----

    // The proxies this economy makes, in the boot's order (a fixture may add the live proxy).
    virtual std::vector<ProxyInitData> Proxies() {
        return {
            ProxyInitData::Of<GameItemProxy>(),          ProxyInitData::Of<UserProxy>(),
            ProxyInitData::Of<UnifyFunctionUnlockProxy>(), ProxyInitData::Of<AnchorProxy>(),
            ProxyInitData::Of<BusinessProxy>(),          ProxyInitData::Of<InvestProxy>(),
            ProxyInitData::Of<TimeLimitActivityProxy>(),
        };
    }

    void StartGame() {
        ProxyManager* manager = ProxyManager::Instance();
        manager->ProxyInitDataList = Proxies();
        bool ready = false;
        manager->InitProxy([&] { ready = true; });
        ASSERT_TRUE(StepUntil([&] { return ready; }, 100));
    }

    // A new run on the same saved data: waiting saves are written, the proxies are dropped and
    // made again from the store.
    void Restart() {
        ProxyManager::Instance()->FlushPendingSaves();
        ProxyManager::Dispose();
        StepFrames(1);
        StartGame();
    }

    BusinessProxy& Business() { return *ProxyManager::BusinessProxy(); }
    GameItemProxy& Items() { return *ProxyManager::GameItemProxy(); }
    InvestProxy& Invest() { return *ProxyManager::InvestProxy(); }
    AnchorProxy& Anchors() { return *ProxyManager::AnchorProxy(); }
    UserData& User() { return *UserProxy::UserData(); }

    // Sets a counter to exactly `count`.
    void SetCount(GameItemType type, std::int64_t count) {
        SingleItemData& item = Items().GetSingleItemData(type);
        item.count = count;
    }
    std::int64_t Count(GameItemType type) { return GameItemManager::GetItemCount(type); }

    // Puts the game-state machine into that state (its entry needs no forms).
    template <class State>
    void EnterState() {
        GameStateManager::RunState<State>();
        ASSERT_TRUE(GameStateManager::IsState<State>());
    }

    std::string Stored(std::string_view key) { return settings->GetString(key); }

    // ---- recorders: one ordered log of everything the code under test announced ----

    void RecordMissions() {
        UnifyMissionManager::ReportObservers().AddListener(EventAction<const UnifyMissionReport&>::ListenerType::Make(
            ListenerOwner::Plain(this), "missions", [this](const UnifyMissionReport& r) {
                missions.push_back(r);
                std::string text = "mission:" + std::to_string(static_cast<int>(r.type)) + "x" + std::to_string(r.num);
                if (r.datas)
                    for (std::int32_t d : *r.datas) text += "[" + std::to_string(d) + "]";
                log.Add(text);
            }));
    }
    void RecordUnlockTriggers() {
        UnifyFunctionUnlockProxy::TriggerObservers().AddListener(
            EventAction<const UnifyFunctionUnlockTrigger&>::ListenerType::Make(
                ListenerOwner::Plain(this), "unlocks", [this](const UnifyFunctionUnlockTrigger& t) {
                    unlocks.push_back(t);
                    using K = UnifyFunctionUnlockTrigger::Kind;
                    const char* kind = t.kind == K::CompanyLevel ? "company" : t.kind == K::BuildingLevel ? "building" : "player";
                    std::string text = std::string("unlock:") + kind;
                    if (t.kind == K::BuildingLevel) text += std::to_string(t.buildingType);
                    log.Add(text + "@" + std::to_string(t.level));
                }));
    }
    void RecordEvent(std::int32_t eventId) {
        EventManager::AddListener(eventId, EventManager::EventDelegate::Make(
                                               ListenerOwner::Plain(this), "event" + std::to_string(eventId),
                                               [this, eventId](const CustomEventArgs* args) {
                                                   std::string text = "event:" + std::to_string(eventId);
                                                   if (auto* c = args ? args->As<CurrencyChangeEventArgs>() : nullptr)
                                                       text += "(" + GameItemTypeName(c->GameItemType) + "=" +
                                                               std::to_string(c->NewCount) + ")";
                                                   log.Add(text);
                                               }));
    }
    // Every recomputation of that badge path is logged as "badge:<path>".
    void RecordBadge(const std::string& path) {
        RedPointSystem::AddListener(path,
                                    RedPointSystem::RedPointListener::Make(ListenerOwner::Plain(this), "badge:" + path,
                                                                           [](std::int32_t) {}),
                                    [this, path]() -> std::int32_t {
                                        if (recordBadges) log.Add("badge:" + path);
                                        return 0;
                                    });
    }
    // Starts logging badges only after their listeners were added (adding computes them once).
    void StartBadgeLog() { recordBadges = true; }

    // Every integer draw from now on comes from `random`'s script (checked empty at the end).
    void ScriptRandom() {
        random = std::make_shared<IntScriptRandom>();
        GetHost().SetRandom(random);
    }
    std::shared_ptr<IntScriptRandom> random;

    std::vector<UnifyMissionReport> missions;
    std::vector<UnifyFunctionUnlockTrigger> unlocks;
    Testing::EventLog log;
    bool recordBadges = false;

    std::shared_ptr<Platform::MemoryFileSystem> fs = std::make_shared<Platform::MemoryFileSystem>();
    std::unique_ptr<Platform::PreferenceStore> prefs;
    std::unique_ptr<Platform::SettingsStore> settings;
    Platform::FileAssets assets;
    std::unique_ptr<Platform::DataTableStore> tables;
};

}  // namespace QXGame::EconomyTest
