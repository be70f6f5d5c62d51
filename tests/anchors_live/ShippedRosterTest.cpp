// The roster on the tables the game ships: every anchor levels 1 to 20 for the advertised
// prices, gains value at every level, and climbs the five love levels with its outfits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "anchors_live/AnchorProxy.h"
#include "anchors_live/skills/AnchorSkillManager.h"
#include "tables/AtlasID.h"
#include "business/EconomyFixture.h"
#include "platform/kernel/Log.h"

namespace QXGame {
namespace {

using T = GameItemType;
using Ints = std::vector<std::int32_t>;

std::string ShippedFile(const std::string& relative) {
    const char* dir = std::getenv("AGENCY_SOURCE_DIR");
    const std::filesystem::path source =
        dir ? std::filesystem::path(dir) : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    std::ifstream in(source / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ShippedRosterTest : public EconomyTest::EconomyFixture {
protected:
    void FillTables() override {
        LoadShippedTables({"GameItem", "Invest", "Anchor", "AnchorCardChangetoFragment", "AnchorClothes", "AnchorUpgrade",
                           "AnchorUpgradeReward", "AnchorSkill", "GirlIntimacy", "GirlGift", "LiveScene"});
    }
};

TEST_F(ShippedRosterTest, EveryAnchorLevelsToTwentyForTheAdvertisedPrice) {
    Platform::ScopedLogCapture capture;
    for (std::int32_t id = 1; id <= 17; ++id) {
        SCOPED_TRACE(id);
        Anchors().AddGirlCharacterData(id);
        AnchorData& anchor = *Anchors().GetAnchorData(id);
        // Level 2 costs 500 EXP and 5 shards, level 20 74,000 and 120; 303,750 and 833 in all.
        const DRAnchorUpgrade* second = anchor.GetDRAnchorUpgrade(2);
        const DRAnchorUpgrade* last = anchor.GetDRAnchorUpgrade(20);
        ASSERT_TRUE(second && last);
        EXPECT_EQ(std::pair(second->Experience, second->FragmentNum), std::pair(500, 5));
        EXPECT_EQ(std::pair(last->Experience, last->FragmentNum), std::pair(74000, 120));
        SetCount(T::AnchorUpgradeExp, 303750);
        anchor.AddFragmentNum(833);
        std::int32_t charm = anchor.GetCharmValue(), talent = anchor.GetTalentValue();
        while (anchor.CanLevelUp()) {
            anchor.LevelUp();
            EXPECT_GT(anchor.GetCharmValue(), charm) << "level " << anchor.level;
            EXPECT_GT(anchor.GetTalentValue(), talent) << "level " << anchor.level;
            charm = anchor.GetCharmValue();
            talent = anchor.GetTalentValue();
        }
        EXPECT_EQ(anchor.level, 20);
        EXPECT_TRUE(anchor.IsMaxLevel());
        EXPECT_EQ(anchor.fragmentNum, 0);
        EXPECT_EQ(Count(T::AnchorUpgradeExp), 0);
        EXPECT_EQ(anchor.GetLevelUpAddValue(1), -1);
    }
    EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 0);
}

// A skill's icon is named by its kind and its anchor's (or, on the air, its room's) style: each
// name a skill can take is in the atlas list, or its icon fails to load on the detail page and
// on the air.
TEST_F(ShippedRosterTest, EverySkillIconASkillCanShowIsInTheAtlasList) {
    const std::string atlases = ShippedFile("data/config/SpriteAtlases.csv");
    ASSERT_FALSE(atlases.empty());
    std::vector<const DRLiveScene*> scenes{nullptr};
    for (const DRLiveScene* scene : Table<DRLiveScene>().GetAllDataRows()) scenes.push_back(scene);
    int names = 0;
    for (const DRAnchorSkill* skill : Table<DRAnchorSkill>().GetAllDataRows()) {
        const DRAnchor* anchor = Table<DRAnchor>().GetDataRow(skill->AnchorId);
        ASSERT_NE(anchor, nullptr) << "skill " << skill->Id;
        for (const DRLiveScene* scene : scenes) {
            const std::string name = AnchorSkillManager::GetSpriteName(*skill, anchor, scene);
            ++names;
            EXPECT_NE(atlases.find("|" + std::string(AtlasID::SkillIcon) + "|" + name + "\n"), std::string::npos)
                << "skill " << skill->Id << (scene ? " in room " + std::to_string(scene->Id) : "") << ": " << name;
        }
    }
    EXPECT_GT(names, 0);
}

TEST_F(ShippedRosterTest, LoveLevelsGiveEachAnchorItsOutfits) {
    // 120 + 300 + 600 + 1000 intimacy from love 1 to 5; outfits at love 2, 4 and 5, except
    // the training-plan anchors, whose fourth outfit comes from their plan instead.
    for (std::int32_t id = 1; id <= 17; ++id) {
        SCOPED_TRACE(id);
        Anchors().AddGirlCharacterData(id);
        AnchorData& anchor = *Anchors().GetAnchorData(id);
        anchor.AddIntimacy(2019);
        EXPECT_EQ(anchor.loveNum, 4);
        anchor.AddIntimacy(1);
        EXPECT_EQ(anchor.loveNum, 5);
        EXPECT_EQ(anchor.intimacy, 0);
        const bool planAnchor = id == 1 || id == 6 || id == 9 || id == 11;
        Ints want{id * 10 + 2, id * 10 + 3};
        if (!planAnchor) want.push_back(id * 10 + 4);
        EXPECT_EQ(anchor.clothes, want);
    }
}

TEST_F(ShippedRosterTest, AriaNoelleAtTheTop) {
    // Level 20 totals +189/+200/+28 on 142/150/30; outfit 134 (12/12/10%) and love 5 (15%):
    // 331x1.27=420.37, 350x1.27=444.5, 58x1.25=72.5.
    Anchors().AddGirlCharacterData(13);
    AnchorData& aria = *Anchors().GetAnchorData(13);
    EXPECT_EQ(aria.GetAnchorTypeName(), "AriaNoelle");
    EXPECT_EQ(std::tuple(aria.GetCharmValue(), aria.GetTalentValue(), aria.GetOperatingValue()), std::tuple(142, 150, 30));
    aria.level = 20;
    aria.AddIntimacy(2020);
    aria.SelectClothes(134);
    EXPECT_EQ(std::tuple(aria.GetCharmValue(), aria.GetTalentValue(), aria.GetOperatingValue()), std::tuple(420, 444, 72));
}

}  // namespace
}  // namespace QXGame
