// Anchor skills: the set at a level, the per-room trigger with a scripted random source, the
// fill of a fired skill, the texts and the icon names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "anchors_live/LiveFixture.h"
#include "anchors_live/skills/AnchorSkillManager.h"
#include "core/data/DataTableAccess.h"
#include "core/tools/DebugTool.h"
#include "platform/kernel/Log.h"
#include "platform/resources/Localization.h"

namespace QXGame {
namespace {

using EconomyTest::IntScriptRandom;

std::vector<std::int32_t> Ids(const std::vector<const DRAnchorSkill*>& rows) {
    std::vector<std::int32_t> ids;
    for (const DRAnchorSkill* row : rows) ids.push_back(row->Id);
    return ids;
}

std::vector<std::int32_t> Ids(const std::vector<std::shared_ptr<LiveSkillData>>& skills) {
    std::vector<std::int32_t> ids;
    for (const auto& skill : skills) ids.push_back(skill->drAnchorSkill->Id);
    return ids;
}

class AnchorSkillTest : public LiveTest::LiveFixture {
protected:
    void Script() {
        random = std::make_shared<IntScriptRandom>();
        GetHost().SetRandom(random);
    }
    const DRLiveScene& Scene(std::int32_t id) { return *GameTableRow<DRLiveScene>(id); }
    std::vector<std::shared_ptr<LiveSkillData>> Trigger(AnchorData& anchor, std::int32_t sceneId) {
        const DRLiveScene& scene = Scene(sceneId);
        return AnchorSkillManager::GetOneLiveRoomCanTriggerSkillDatas(anchor, scene.PersonalStyle, scene.DancingStyle);
    }
    std::shared_ptr<IntScriptRandom> random;
};

TEST_F(AnchorSkillTest, TheSetAtALevelReplacesSameKindsInPlaceAndKeepsEveryGift) {
    // Rows of anchor 6 in table order: 601 L1 own-room/always, 602 L5 gift, 603 L5 own-room/always,
    // 604 L10 cast/personal, 605 L10 gift, 606 L10 own-room/dance, 607 L12 gift.
    struct Case {
        std::int32_t level;
        std::vector<std::int32_t> set;
        const char* rule;
    };
    const std::vector<Case> cases = {
        {1, {601}, "the level-1 skill"},
        {4, {601}, "nothing new before level 5"},
        {5, {603, 602}, "603 takes 601's place (same buff and condition); the gift is appended"},
        {10, {603, 602, 604, 605, 606}, "another condition is another kind; gifts add up"},
        {12, {603, 602, 604, 605, 606, 607}, "a third gift"},
    };
    for (const Case& c : cases) {
        AnchorData& anchor = Owned(6, c.level);
        EXPECT_EQ(Ids(anchor.GetCanDeploySkill()), c.set) << "level " << c.level << ": " << c.rule;
    }

    AnchorData& anchor = Owned(6, 5);
    EXPECT_EQ(Ids(anchor.GetAllDrSkills()), (std::vector<std::int32_t>{601, 602, 603, 604, 605, 606, 607}));
    // The skill page lists every row, locked ones with their level.
    std::vector<bool> unlocked;
    for (const AnchorSkillData& s : AnchorSkillManager::GetAnchorOwnSkillData(anchor)) unlocked.push_back(s.isUnlock);
    EXPECT_EQ(unlocked, (std::vector<bool>{true, true, true, false, false, false, false}));
    EXPECT_EQ(anchor.GetNextLevelSkill(), nullptr) << "no row at level 6";
    anchor.level = 9;
    ASSERT_NE(anchor.GetNextLevelSkill(), nullptr);
    EXPECT_EQ(anchor.GetNextLevelSkill()->Id, 604) << "the first row of level 10";
    EXPECT_TRUE(Owned(8).GetCanDeploySkill().empty()) << "an anchor without rows";
}

TEST_F(AnchorSkillTest, TheTriggerWalksTheSetBackwardsWithOneDrawPerSkillTried) {
    AnchorData& anchor = Owned(6, 10);  // set 603, 602, 604, 605, 606; tried 606 first
    // Scene 101: Daily, personal styles Cute and Elegant; anchor 6 is Cute and dances Daily.
    struct Case {
        const char* rule;
        std::vector<std::int32_t> draws;  // in the order the skills are tried
        std::vector<std::int32_t> fired;
    };
    const std::vector<Case> cases = {
        {"606 at 100, 605 at 60 (its probability) fire; 604 at 51 misses; 602 needs no draw after a gift; 603",
         {100, 60, 51, 0}, {606, 605, 603}},
        {"605 misses at 61, so 602 is tried (31 misses); 604 at 50 fires", {7, 61, 50, 31, 100}, {606, 604, 603}},
        {"605 misses, 602 fires at 30", {0, 100, 100, 30, 5}, {606, 602, 603}},
    };
    for (const Case& c : cases) {
        Script();
        for (std::int32_t r : c.draws) random->Expect(0, 101, r);
        EXPECT_EQ(Ids(Trigger(anchor, 101)), c.fired) << c.rule;
        EXPECT_TRUE(random->Done()) << c.rule;
    }
}

TEST_F(AnchorSkillTest, ConditionsAreCheckedAfterTheDraw) {
    AnchorData& anchor = Owned(6, 10);
    // Scene 201: Summer, personal styles Elegant and Dynamic: 606 (dance) and 604 (personal)
    // fail their condition even on a winning draw, yet each draws.
    Script();
    for (std::int32_t r : {0, 100, 0, 100, 0}) random->Expect(0, 101, r);
    EXPECT_EQ(Ids(Trigger(anchor, 201)), (std::vector<std::int32_t>{603}));
    EXPECT_TRUE(random->Done());

    // Anchor 7's one skill is unconditional: it fires in scene 102, which matches none of her styles.
    Script();
    random->Expect(0, 101, 100);
    EXPECT_EQ(Ids(Trigger(Owned(7), 102)), (std::vector<std::int32_t>{701}));
}

TEST_F(AnchorSkillTest, FillingAFiredSkillDrawsTheGiftCountThenTheGift) {
    AnchorData& anchor = Owned(6, 12);
    const auto* table = GameTable<DRAnchorSkill>();
    auto fill = [&](std::int32_t id) {
        auto skill = std::make_shared<LiveSkillData>(table->GetDataRow(id));
        skill->InitLiveSkillData();
        return skill;
    };
    Script();
    // Own-room and cast skills: percent / 100, no draw.
    auto own = fill(603);
    EXPECT_FLOAT_EQ(own->CharmBuff, 0.30f);
    EXPECT_FLOAT_EQ(own->TalentBuff, 0.0f);
    EXPECT_EQ(own->DrLiveGift, nullptr);
    auto cast = fill(604);
    EXPECT_FLOAT_EQ(cast->CharmBuff, 0.05f);
    EXPECT_FLOAT_EQ(cast->TalentBuff, 0.05f);

    // Premium: 2 gifts, then the second of the two premium rows.
    random->Expect(1, 3, 2).Expect(0, 2, 1);
    auto premium = fill(602);
    EXPECT_EQ(premium->GiftCount, 2);
    ASSERT_NE(premium->DrLiveGift, nullptr);
    EXPECT_EQ(premium->DrLiveGift->Id, 3);
    EXPECT_FLOAT_EQ(premium->CharmBuff, 0.06f);
    EXPECT_FLOAT_EQ(premium->TalentBuff, 0.06f);
    EXPECT_TRUE(random->Done());

    // Rare has no gift row: one error, no gift and no buff (the count is drawn all the same).
    const bool errors = DebugTool::EnableError;
    DebugTool::EnableError = true;
    Platform::ScopedLogCapture log;
    random->Expect(1, 3, 1);
    auto rare = fill(607);
    EXPECT_EQ(rare->DrLiveGift, nullptr);
    EXPECT_FLOAT_EQ(rare->CharmBuff, 0.0f);
    EXPECT_FLOAT_EQ(rare->TalentBuff, 0.0f);
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("无当前礼物类型:3"));
    DebugTool::EnableError = errors;
    EXPECT_TRUE(random->Done());

    EXPECT_EQ(premium->ToString(),
              "拥有者:RinaMoss, id:602, level:5, 概率:30, 条件类型:None, 技能类型:AddGift, 技能数据:2,6,6");
    (void)anchor;
}

TEST_F(AnchorSkillTest, DescriptionsAndIconNamesFollowTheKind) {
    Platform::LocalizationService texts(assets);
    // Condition texts stand before the body; bodies take the chance and one or two values.
    for (int k = 16; k <= 18; ++k) texts.AddRawString(std::to_string(k), "[" + std::to_string(k) + "]");
    for (int k : {19, 20, 22, 23}) texts.AddRawString(std::to_string(k), "[" + std::to_string(k) + "]{0}|{1}");
    for (int k : {21, 24, 25, 26, 27}) texts.AddRawString(std::to_string(k), "[" + std::to_string(k) + "]{0}|{1}|{2}");
    GameEntry::Localization = &texts;
    auto row = [](std::int32_t condition, std::int32_t buff, std::vector<std::int32_t> data) {
        return LiveTest::LiveFixture::Skill(1, 6, 1, 40, condition, buff, data);
    };
    const std::string p = "<color=#6dff13>40%</color>";
    auto v = [](int n) { return AnchorSkillManager::GetData(n); };
    struct Case {
        DRAnchorSkill skill;
        std::string description;
        std::string icon;  // with anchor 6's row (Cute, first dance Daily) and no scene
    };
    const std::vector<Case> cases = {
        {row(0, 1, {12, 0}), "[18][19]" + p + "|" + v(12), "Unconditional_Charm"},
        {row(1, 1, {12, 8}), "[16][21]" + p + "|" + v(12) + "|" + v(8), "Cute_Charm&Skill"},
        {row(2, 1, {0, 8}), "[17][20]" + p + "|" + v(8), "Daily_Skill"},
        {row(2, 3, {0, 6}), "[17][23]" + p + "|" + v(6), "Daily_All_Skill"},
        {row(0, 3, {4, 4}), "[18][24]" + p + "|" + v(4) + "|" + v(4), "Unconditional_All_Charm&Skill"},
        {row(0, 3, {4, 0}), "[18][22]" + p + "|" + v(4), "Unconditional_All_Charm"},
        {row(0, 2, {2, 6, 5}), "[18][26]" + p + "|" + v(6) + "|" + v(5), "Gift_Premium"},
        {row(2, 2, {3, 1, 1}), "[17][27]" + p + "|" + v(1) + "|" + v(1), "DailyGift_Rare"},
        {row(0, 2, {4, 1, 1}), "[18]", "Gift_4"},
        {row(0, 5, {1, 1}), "[18]", "Unconditional"},
    };
    const DRAnchor* anchor = GameTableRow<DRAnchor>(6);
    for (const Case& c : cases) {
        EXPECT_EQ(AnchorSkillManager::GetDescription(c.skill), c.description) << c.icon;
        EXPECT_EQ(AnchorSkillManager::GetSpriteName(c.skill, anchor, nullptr), c.icon);
    }
    // A dance-style icon takes the scene's style when a scene is given.
    EXPECT_EQ(AnchorSkillManager::GetSpriteName(row(2, 2, {2, 1, 1}), anchor, GameTableRow<DRLiveScene>(201)),
              "SummerGift_Premium");
    GameEntry::Localization = nullptr;
}

}  // namespace
}  // namespace QXGame
