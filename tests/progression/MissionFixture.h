/*
 * Supplies a bare mission record and an economy-backed test base, so mission code can run against
 * generated UnifyMission rows. The base class feeds its proxy list and its rows to EconomyFixture
 * through two overrides, and its accessors then look the mission proxies up through ProxyManager.
 * The flag for counted building kinds is read while the rows are filled, so a derived class has to
 * set it earlier, in its constructor for example.
 */
#pragma once
// The small economy with the three mission families and the proxies their history kinds read
// (card draw, live), made in the boot's order. Mission kinds get UnifyMission rows like the
// shipped ones; `buildingKindsCounted` turns kinds 1, 2 and 6 into counted kinds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "anchors_live/draw/DrawCardProxy.h"
#include "anchors_live/LiveProxy.h"
#include "business/EconomyFixture.h"
#include "progression/DailyMissionProxy.h"
#include "progression/MainMissionProxy.h"
#include "progression/SevenDayActivityMissionProxy.h"
#include "progression/UnifyMissionData.h"

namespace QXGame::MissionTest {

// A record whose definition is its own (no family table), counting its saves.
struct TestMission : UnifyMissionData {
    QXGame::UnifyTableMissionData spec;
    int saves = 0;
    TestMission(UnifyMissionType type, std::int32_t target, std::vector<std::int32_t> params = {}) {
        spec.UnifyMissionType = type;
        spec.MissionTarget = target;
        spec.CustomDataInt = std::move(params);
        // The target is held twice, here and in the spec; both come from the same argument, so
        // progress and definition agree from the start.
        targetValue = target;
    }
    // The pointer leads into the record itself and is valid only as long as the record lives.
    const QXGame::UnifyTableMissionData* UnifyTableMissionData() const override { return &spec; }
    // Nothing is written anywhere; the counter lets a test see how often a change asked for a
    // save.
    void Save() override { ++saves; }
};

// Returns the definition by value, ready to be placed in the Mission field of a family's table
// row.
inline QXGame::UnifyTableMissionData Spec(UnifyMissionType type, std::int32_t target, std::vector<std::int32_t> params = {}) {
    QXGame::UnifyTableMissionData spec;
    spec.UnifyMissionType = type;
    spec.MissionTarget = target;
    spec.CustomDataInt = std::move(params);
    return spec;
}

class MissionFixture : public EconomyTest::EconomyFixture {
protected:
    std::vector<ProxyInitData> Proxies() override {
        return {ProxyInitData::Of<GameItemProxy>(),
                ProxyInitData::Of<UserProxy>(),
                ProxyInitData::Of<MainMissionProxy>(),
                ProxyInitData::Of<SevenDayActivityMissionProxy>(),
                ProxyInitData::Of<DailyMissionProxy>(),
                ProxyInitData::Of<UnifyFunctionUnlockProxy>(),
                ProxyInitData::Of<AnchorProxy>(),
                ProxyInitData::Of<BusinessProxy>(),
                ProxyInitData::Of<DrawCardProxy>(),
                ProxyInitData::Of<LiveProxy>(),
                ProxyInitData::Of<InvestProxy>(),
                ProxyInitData::Of<TimeLimitActivityProxy>()};
    }

    void FillTables() override {
        EconomyFixture::FillTables();
        // Kind, history, DataCount as the shipped table has them.
        struct Kind {
            std::int32_t id;
            bool history;
            std::int32_t dataCount;
        };
        // With the flag false, building is true and kinds 1, 2 and 6 read history. With the flag
        // true their rows differ in that one field only.
        const bool building = !buildingKindsCounted;
        const Kind kinds[] = {{1, building, 1},  {2, building, 1}, {3, false, 0},  {4, true, 1},   {5, false, 0},
                              {6, building, 1},  {7, true, 0},     {8, true, 1},   {9, true, 0},   {10, true, 1},
                              {11, true, 0},     {12, false, 1},   {13, true, 0},  {16, true, 0},  {18, false, 0},
                              {19, true, 2},     {21, false, 0},   {25, true, 1},  {26, true, 0},  {1001, true, 0}};
        for (const Kind& k : kinds) {
            DRUnifyMission row;
            row.Id = k.id;
            // Msg is a dictionary key made from the kind: 19 gives "6019". The text tests register
            // their formats under these keys.
            row.Msg = std::to_string(6000 + k.id);
            row.UseHistoryData = k.history;
            row.DataCount = k.dataCount;
            AddRows<DRUnifyMission>({row});
        }
    }

    MainMissionProxy& Main() { return *ProxyManager::MainMissionProxy(); }
    DailyMissionProxy& Daily() { return *ProxyManager::DailyMissionProxy(); }
    SevenDayActivityMissionProxy& SevenDay() { return *ProxyManager::SevenDayActivityMissionProxy(); }

    // Changing this after FillTables has run does not alter the rows already added.
    bool buildingKindsCounted = false;
};

}  // namespace QXGame::MissionTest
