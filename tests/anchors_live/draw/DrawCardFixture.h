#pragma once
// A small card-draw world: the item store, the roster and the draw proxy over hand-made rows, with
// every integer draw scripted (each draw's range is checked, so a wrong pool size fails).
//
// Anchors: R 1, 4 (drawn once owned), 8 (never drawn); SR 2, 6, 9; SSR 3. Weights per class
// 100, 200, 300, 400, 500, 600, 7000 (9,100 in all: rolls above give nothing); guarantee 10;
// fragment cards give 5 (R), 7 (SR), 11 (SSR); experience 20 to 30; duplicates give 10, 20, 30.
#include <memory>
#include <vector>

#include "anchors_live/draw/DrawCardProxy.h"
#include "business/EconomyFixture.h"

namespace QXGame::DrawCardTest {

using EconomyTest::IntScriptRandom;
using Class = DrawCardClassType;

class DrawCardFixture : public EconomyTest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        ScriptRandom();
    }

    static DRAnchor Row(std::int32_t id, std::int32_t rarity, DrawCardType drawType = DrawCardType::None) {
        DRAnchor row = AnchorRow(id, rarity, 10);
        row.DrawCardType = static_cast<std::int32_t>(drawType);
        row.Name = "Name" + std::to_string(id);
        return row;
    }

    virtual std::vector<DRAnchor> AnchorRows() {
        return {Row(1, 1), Row(2, 2), Row(3, 3), Row(4, 1, DrawCardType::AfterUnlockCanDraw),
                Row(6, 2), Row(8, 1, DrawCardType::CantDraw), Row(9, 2)};
    }

    void FillTables() override {
        using T = GameItemType;
        AddRows<DRGameItem>({ItemRow(T::Cash, 0, 1), ItemRow(T::Diamond, 0, 2), ItemRow(T::AnchorUpgradeExp, 0, 2),
                             ItemRow(T::AnchorFragment, 1, 1), ItemRow(T::Anchor, 1, 1), ItemRow(T::CardTicket, 0, 3)});
        AddRows<DRUserLevel>({{.Id = 1, .Level = 1, .ProfitToUnlock = 50, .FansToUnlock = 300, .StaffUpperLimit = 10}});
        for (DRAnchor row : AnchorRows()) AddRows<DRAnchor>({row});
        AddRows<DRAnchorCardChangetoFragment>({{.Id = 1, .Rarity = 1, .FragmentCout = 10},
                                               {.Id = 2, .Rarity = 2, .FragmentCout = 20},
                                               {.Id = 3, .Rarity = 3, .FragmentCout = 30}});
        DRAnchorCardRandom draw;
        draw.Id = 0;
        draw.Random = Int32Cells{100, 200, 300, 400, 500, 600, 7000};
        draw.GuaranteesNum = 10;
        draw.ExpRange = Int32Cells{20, 30};
        draw.Description = Int32Cells{1, 2, 3, 4};
        draw.FragmentNum = Int32Cells{5, 7, 11};
        AddRows<DRAnchorCardRandom>({draw});
    }

    std::vector<ProxyInitData> Proxies() override {
        return {ProxyInitData::Of<GameItemProxy>(), ProxyInitData::Of<UserProxy>(),
                ProxyInitData::Of<UnifyFunctionUnlockProxy>(), ProxyInitData::Of<AnchorProxy>(),
                ProxyInitData::Of<DrawCardProxy>()};
    }

    DrawCardProxy& Draw() { return *ProxyManager::DrawCardProxy(); }
    void SetCounter(std::int32_t c) { Draw().Data.Counters()[AnchorRarity::SSR] = c; }
    std::int32_t Counter() { return Draw().Data.Counters()[AnchorRarity::SSR]; }
    bool Owned(std::int32_t id) { return Anchors().GetAnchorData(id)->isUnlock; }
    std::int32_t Fragments(std::int32_t id) { return Anchors().GetAnchorData(id)->fragmentNum; }

    // The class roll (1 to 10,000), then what the class asks: the anchor pick among `pool`
    // anchors, or the experience amount.
    void ExpectRoll(std::int32_t roll) { random->Expect(1, 10001, roll); }
    void ExpectPick(std::int32_t pool, std::int32_t index) { random->Expect(0, pool, index); }
    void ExpectExperience(std::int32_t amount) { random->Expect(20, 31, amount); }
};

}  // namespace QXGame::DrawCardTest
