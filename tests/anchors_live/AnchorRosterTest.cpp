// The anchor roster: level-ups with their prices, love levels with their clothes, the three
// values, clothes and previews, badges, the shared gift stock, and old saved documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "anchors_live/AnchorProxy.h"
#include "business/EconomyFixture.h"
#include "tables/Constant.h"

namespace QXGame {
namespace {

using T = GameItemType;
using Ints = std::vector<std::int32_t>;

// Adds the roster's own rows to the economy tables, with short ways to build rows, unlock an
// anchor and log its events. The tests write a record's fields directly and read the effect back
// from the same reference.
class AnchorRosterTest : public EconomyTest::EconomyFixture {
protected:
    // Anchors 11 (R), 12 (SR) and 13 (SSR) beside the economy's own 1, 2, 3 and 5.
    void FillTables() override {
        // The base rows stay in the roster beside the new ones: the sort test counts seven
        // anchors, four from here and three added below.
        EconomyFixture::FillTables();
        // The arguments are id, rarity, base charm, talent and operating value, clothes and
        // profession. The first clothes id is the default outfit, so anchor 12 starts in 121 with
        // its 33% charm.
        AddRows<DRAnchor>({Anchor(11, 1, 100, 96, 10, {111, 112, 113, 114}, "Not"),
                           Anchor(12, 2, 147, 110, 20, {121, 122}, "Prof12"),
                           Anchor(13, 3, 200, 180, 30, {131}, "Prof13")});
        // Level 3 is the top: there is no price for level 4.
        AddRows<DRAnchorUpgrade>({{.Id = 1, .Level = 1, .Experience = 0, .FragmentNum = 0},
                                  {.Id = 2, .Level = 2, .Experience = 500, .FragmentNum = 5},
                                  {.Id = 3, .Level = 3, .Experience = 650, .FragmentNum = 8}});
        // Anchor 12 has no row for level 2 (its values stay at the base there).
        AddRows<DRAnchorUpgradeReward>({{.Id = 1, .Level = 1, .AnchorId = 11},
                                        {.Id = 2, .Level = 2, .AnchorId = 11, .TotalCharmValue = 10, .TotalTalentValue = 8, .TotalOperatingValue = 1},
                                        {.Id = 3, .Level = 3, .AnchorId = 11, .TotalCharmValue = 25, .TotalTalentValue = 20, .TotalOperatingValue = 3},
                                        {.Id = 4, .Level = 1, .AnchorId = 12}});
        // Intimacy is the price of the step from the level below, not a running total. The three
        // values are percentages that hold for the whole level: love level 4 gives 10% charm, not
        // 3 + 6 + 10.
        AddRows<DRGirlIntimacy>({{.Id = 1, .Level = 1, .Intimacy = 0},
                                 {.Id = 2, .Level = 2, .Intimacy = 100, .CharmValue = 3, .TalentValue = 2, .OperatingValue = 1},
                                 {.Id = 3, .Level = 3, .Intimacy = 200, .CharmValue = 6, .TalentValue = 5, .OperatingValue = 4},
                                 {.Id = 4, .Level = 4, .Intimacy = 300, .CharmValue = 10, .TalentValue = 10, .OperatingValue = 10},
                                 {.Id = 5, .Level = 5, .Intimacy = 400, .CharmValue = 15, .TalentValue = 15, .OperatingValue = 15}});
        // 121 comes first and is a love-level-2 reward, but of anchor 12: anchor 11 must get 112.
        AddRows<DRAnchorClothes>({Clothes(121, 33, 0, 0, 2, 1), Clothes(111, 0, 0, 0, 1, 1),
                                  Clothes(112, 10, 5, 2, 2, 2), Clothes(113, 20, 10, 5, 3, 3),
                                  Clothes(114, 30, 30, 30, 0, 4), Clothes(122, 5, 5, 5, 3, 2),
                                  Clothes(131, 0, 0, 0, 1, 1)});
        // This row is what makes the level-up to 2 set hasNewSkill, while the one to 3 leaves it
        // alone.
        AddRows<DRAnchorSkill>({{.Id = 1101, .AnchorId = 11, .Level = 2}});
        AddRows<DRGirlGift>({{.Id = 1, .Type = 1, .AddIntimacy = 10, .Diamond = 20}});
    }

    // Each row built here has the dancing styles 1 and 3, which the lookup test relies on.
    static DRAnchor Anchor(std::int32_t id, std::int32_t rarity, std::int32_t charm, std::int32_t talent,
                           std::int32_t operating, Ints clothes, std::string profession) {
        // The operating value goes in through AnchorRow; charm and talent are set separately
        // below.
        DRAnchor row = AnchorRow(id, rarity, operating);
        row.BaseCharmValue = charm;
        row.BaseTalentValue = talent;
        row.AllClothes = Int32Cells(clothes.begin(), clothes.end());
        row.DancingStyle = Int32Cells{1, 3};
        row.Name = "Name" + std::to_string(id);
        row.ProfessionName = std::move(profession);
        return row;
    }
    // The three values are percentages on the anchor's own figures, not points. loveLevel is the
    // love level that hands the item out; 114 has 0 and so is no reward of levels 2 to 5.
    static DRAnchorClothes Clothes(std::int32_t id, std::int32_t charm, std::int32_t talent, std::int32_t operating,
                                   std::int32_t loveLevel, std::int32_t pathId) {
        DRAnchorClothes row;
        row.Id = id;
        row.CharmValue = charm;
        row.TalentValue = talent;
        row.OperatingValue = operating;
        row.LoveLevel = loveLevel;
        row.PathId = pathId;
        return row;
    }

    // Returns the roster's own record, not a copy. The reference ends when a test clears
    // CharacterData, so it has to be fetched again after that.
    AnchorData& Unlocked(std::int32_t id) {
        Anchors().AddGirlCharacterData(id);
        return *Anchors().GetAnchorData(id);
    }

    // Logs the roster's own events of one anchor.
    void RecordAnchorEvents(AnchorData& anchor) {
        // The lambda keeps name as a bare pointer, so callers must pass text that outlives the
        // listener, such as the literals below.
        auto add = [this](EventAction<>& action, const char* name) {
            action.AddListener(EventAction<>::ListenerType::Make(ListenerOwner::Plain(this), name,
                                                                 [this, name] { log.Add(name); }));
        };
        add(anchor.LevelUpAction, "LevelUpAction");
        add(anchor.loveNumChangeAction, "loveNumChangeAction");
        add(anchor.intimacyChangeAction, "intimacyChangeAction");
        add(anchor.EquipClothesAction, "EquipClothesAction");
    }
};

// ---- level-up ----

TEST_F(AnchorRosterTest, LevelUpNeedsTheNextLevelsFragmentsAndExperience) {
    // The price is that of the next level, so an anchor at level 1 is held against the row of
    // level 2. The fragment and experience checks ignore the lock; CanLevelUp takes it into
    // account.
    struct Case {
        const char* rule;
        bool unlocked;
        std::int32_t level, fragments;
        std::int64_t exp;
        bool fragmentsEnough, expEnough, canLevelUp;
    };
    const Case cases[] = {
        {"level 2 costs 5 shards and 500 EXP: exactly enough", true, 1, 5, 500, true, true, true},
        {"one shard short", true, 1, 4, 500, false, true, false},
        {"one EXP short", true, 1, 5, 499, true, false, false},
        {"level 3 costs 8 shards and 650 EXP", true, 2, 8, 650, true, true, true},
        {"a locked anchor never levels up", false, 1, 99, 9999, true, true, false},
        {"level 3 is the top: nothing is enough", true, 3, 99, 9999, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // The record exists even for an anchor that was never unlocked. It is the same one in each
        // case, so every input is written again.
        AnchorData& anchor = *Anchors().GetAnchorData(11);
        anchor.isUnlock = c.unlocked;
        anchor.level = c.level;
        anchor.fragmentNum = c.fragments;
        SetCount(T::AnchorUpgradeExp, c.exp);
        EXPECT_EQ(anchor.IsFragmentNumEnough(), c.fragmentsEnough);
        EXPECT_EQ(anchor.IsAnchorUpgradeExpEnough(), c.expEnough);
        EXPECT_EQ(anchor.CanLevelUp(), c.canLevelUp);
        // Level 3 is the maximum because the price table ends there; a row for level 4 would
        // change this line and the last case.
        EXPECT_EQ(anchor.IsMaxLevel(), c.level == 3);
    }
}

// The order of the log is part of what is tested: the payment's currency event, the skill badge,
// LevelUpAction, the missions, and last the badge of the upgrade button. A listener of
// LevelUpAction therefore runs after the payment was reported and before the missions count.
TEST_F(AnchorRosterTest, LevelUpPaysTheNewLevelsPriceThenMarksSkillsAndReportsInOrder) {
    AnchorData& anchor = Unlocked(11);
    anchor.fragmentNum = 20;
    SetCount(T::AnchorUpgradeExp, 2000);
    // The recorders go in after the setup, so that setting the experience to 2000 leaves no
    // currency event in the compared log.
    RecordAnchorEvents(anchor);
    RecordMissions();
    RecordEvent(Constant::Event::CurrencyChange);
    RecordBadge(Constant::RedPointPath::GetAnchorSkillTab(11));
    RecordBadge(Constant::RedPointPath::GetAnchorUpgradeButton(11));
    StartBadgeLog();

    // The price comes from level 2's row: 20 - 5 leaves 15 shards and 2000 - 500 leaves 1500 EXP.
    anchor.LevelUp();  // to level 2, which brings a skill
    EXPECT_EQ(anchor.level, 2);
    EXPECT_EQ(anchor.fragmentNum, 15);
    EXPECT_EQ(Count(T::AnchorUpgradeExp), 1500);
    EXPECT_TRUE(anchor.hasNewSkill);
    EXPECT_EQ(log.events, (std::vector<std::string>{
                              "event:1(AnchorUpgradeExp=1500)", "badge:AnchorEnter/Anchor_11/SkillTab",
                              "LevelUpAction", "mission:4x1", "mission:10x1", "mission:19x1", "mission:21x1",
                              "badge:AnchorEnter/Anchor_11/UpgradeTab/UpgradeButton"}));

    log.Clear();
    // Cleared by hand, so that a true after the next call could come only from that call.
    anchor.hasNewSkill = false;
    // Level 3 takes 8 of the 15 shards and 650 of the 1500 EXP, which leaves 7 and 850.
    anchor.LevelUp();  // to level 3: no skill at that level
    EXPECT_EQ(anchor.level, 3);
    EXPECT_EQ(anchor.fragmentNum, 7);
    EXPECT_EQ(Count(T::AnchorUpgradeExp), 850);
    EXPECT_FALSE(anchor.hasNewSkill);
    EXPECT_EQ(log.events.front(), "event:1(AnchorUpgradeExp=850)");

    // LevelUp has to stop before it pays: the empty log shows that no currency event, mission or
    // badge went out.
    log.Clear();
    anchor.LevelUp();  // the top: nothing happens
    EXPECT_EQ(anchor.level, 3);
    EXPECT_EQ(anchor.fragmentNum, 7);
    EXPECT_EQ(Count(T::AnchorUpgradeExp), 850);
    EXPECT_TRUE(log.events.empty());
}

// The reward rows hold totals for a level, so the gain is the next row minus the current one. A
// result of -1 says that there is no next row, which differs from a real gain of 0.
TEST_F(AnchorRosterTest, TheUpgradePagesGainIsTheDifferenceOfTheLevelTotals) {
    struct Case {
        const char* rule;
        std::int32_t anchor, level;
        std::int32_t charm, talent, operating, other;
    };
    const Case cases[] = {
        {"1 -> 2: the totals of level 2 minus those of level 1", 11, 1, 10, 8, 1, 0},
        {"2 -> 3: 25-10, 20-8, 3-1", 11, 2, 15, 12, 2, 0},
        {"at the top every value gives -1", 11, 3, -1, -1, -1, -1},
        {"no row for the next level reads as the top", 12, 1, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        AnchorData& anchor = *Anchors().GetAnchorData(c.anchor);
        anchor.level = c.level;
        // Index 1 is charm, 2 talent and 3 operating. Another index gives 0 while a next row
        // exists but -1 without one, so the missing row wins over the unknown index.
        EXPECT_EQ(anchor.GetLevelUpAddValue(1), c.charm);
        EXPECT_EQ(anchor.GetLevelUpAddValue(2), c.talent);
        EXPECT_EQ(anchor.GetLevelUpAddValue(3), c.operating);
        EXPECT_EQ(anchor.GetLevelUpAddValue(0), c.other);
    }
}

// ---- love levels ----

TEST_F(AnchorRosterTest, IntimacyClimbsEveryLoveLevelItPaysForWithEachLevelsClothes) {
    // Love levels cost 100 (to 2), 200 (to 3), 300 (to 4) and 400 (to 5); anchor 11's rewards
    // are 112 at level 2 and 113 at level 3 (level 4 and 5 have none of its clothes).
    struct Case {
        // wantClothes lists the rewards of the levels climbed, owned before or not; wantNew holds
        // just those that were really added. levelEvents is the number of levels climbed.
        const char* rule;
        std::int32_t loveNum, intimacy, add;
        Ints owned;
        std::int32_t wantLove, wantIntimacy;
        Ints wantClothes, wantNew;
        int levelEvents;
    };
    // Levels are paid one at a time. In the third case 310 covers the 100 for level 2, the 210
    // left covers the 200 for level 3, and the last 10 are short of 300, so the climb ends there.
    const Case cases[] = {
        {"short of the next level: only intimacy grows", 1, 0, 99, {}, 1, 99, {}, {}, 0},
        {"exactly the price of level 2", 1, 0, 100, {}, 2, 0, {112}, {112}, 1},
        {"two levels at once keep the surplus (50 + 260 - 100 - 200)", 1, 50, 260, {}, 3, 10, {112, 113}, {112, 113}, 2},
        {"a reward already owned adds nothing and is not new again", 1, 0, 100, {112}, 2, 0, {112}, {}, 1},
        {"a love level without clothes of its own gives none", 3, 0, 300, {}, 4, 0, {}, {}, 1},
        {"at level 5 intimacy piles up without effect", 5, 0, 1000, {}, 5, 1000, {}, {}, 0},
        {"a broken love level of 0 counts as 1", 0, 0, 100, {}, 2, 0, {112}, {112}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // A fresh record per case also drops the listeners of the case before, which would
        // otherwise log each event again.
        Anchors().Data.CharacterData.clear();
        AnchorData& anchor = Unlocked(11);
        anchor.loveNum = c.loveNum;
        anchor.intimacy = c.intimacy;
        anchor.clothes = c.owned;
        RecordAnchorEvents(anchor);
        missions.clear();
        log.Clear();
        RecordMissions();

        anchor.AddIntimacy(c.add);
        EXPECT_EQ(anchor.loveNum, c.wantLove);
        EXPECT_EQ(anchor.intimacy, c.wantIntimacy);
        // Clothes owned before keep their place, and rewards follow in the order of the climb
        // without duplicates.
        Ints wantOwned = c.owned;
        for (std::int32_t id : c.wantClothes)
            if (std::find(wantOwned.begin(), wantOwned.end(), id) == wantOwned.end()) wantOwned.push_back(id);
        EXPECT_EQ(anchor.clothes, wantOwned);
        EXPECT_EQ(anchor.newClothes, c.wantNew);
        // Each level: its event and one mission count; then intimacy changed, once.
        std::vector<std::string> want;
        for (int i = 0; i < c.levelEvents; ++i) {
            want.push_back("loveNumChangeAction");
            want.push_back("mission:25x1");
        }
        // Expected with levelEvents of 0 too, because intimacy grew even though no level was
        // reached.
        want.push_back("intimacyChangeAction");
        EXPECT_EQ(log.events, want);
        // The mission observers are shared state and outlive the record. Left in place, each
        // case's recorder would add its own line for every mission of the cases after it.
        UnifyMissionManager::ReportObservers().RemoveAllListeners();
    }
}

TEST_F(AnchorRosterTest, TheGiftButtonStopsAtLoveLevelFive) {
    AnchorData& anchor = Unlocked(11);
    EXPECT_EQ(AnchorData::MaxLoveNum(), 5);
    // 1 is the lowest level and 4 the last one below the top, so both ends of the range are
    // covered.
    for (std::int32_t love : {1, 4}) {
        anchor.loveNum = love;
        EXPECT_FALSE(anchor.IsMaxLoveNum()) << love;
    }
    anchor.loveNum = 5;
    EXPECT_TRUE(anchor.IsMaxLoveNum());
    // Without an argument the anchor's own level counts, and level 5 has no next price. With an
    // argument the given level counts, so the two lines below get prices although the anchor is at
    // the top.
    EXPECT_EQ(anchor.TargetIntimacy(), -1);
    EXPECT_EQ(anchor.TargetIntimacy(1), 100);  // from level 1 to 2
    EXPECT_EQ(anchor.TargetIntimacy(4), 400);
}

// ---- values ----

TEST_F(AnchorRosterTest, CharmTalentAndOperatingValuesOfASetOfAnchors) {
    // value = (float)(clothes% + love%) / 100 + 1, times (float)(base + level total), truncated.
    struct Case {
        // wear is added to the anchor and then put on, while preview is selected without being
        // added; both count in the values.
        const char* working;
        std::int32_t anchor, level, loveNum;
        std::int32_t wear, preview;  // 0: the default clothes / no preview
        std::int32_t charm, talent, operating;
    };
    // The clothes and love percentages are added before they multiply: 10% and 3% make 1.13, not
    // 1.10 x 1.03. The level total joins the base first, so it is raised by the percentage as
    // well.
    const Case cases[] = {
        {"11 at level 1, love 1, default clothes: the base values", 11, 1, 1, 0, 0, 100, 96, 10},
        {"11 at level 2 (+10/+8/+1), love 2 (3/2/1%), wearing 112 (10/5/2%): 110x1.13=124.3, "
         "104x1.07=111.28, 11x1.03=11.33",
         11, 2, 2, 112, 0, 124, 111, 11},
        {"11 at level 3 (+25/+20/+3), love 4 (10%), previewing 114 (30%) it does not own: "
         "125x1.4=175, 116x1.4=162.4, 13x1.4=18.2",
         11, 3, 4, 0, 114, 175, 162, 18},
        {"12 at level 2 has no level row: base 147/110/20 with its default 121 (33/0/0%): 147x1.33=195.51",
         12, 2, 1, 0, 0, 195, 110, 20},
        {"13 locked at love 5 (15%): 200x1.15=230, 180x1.15=207, 30x1.15=34.5", 13, 1, 5, 0, 0, 230, 207, 34},
        {"an anchor without a row has no values", 42, 1, 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.working);
        // Anchors 13 and 42 stay locked here. The values do not depend on ownership, and an id
        // without a row still has a record, which gives zeros.
        AnchorData& anchor = c.anchor == 13 || c.anchor == 42 ? *Anchors().GetAnchorData(c.anchor) : Unlocked(c.anchor);
        anchor.level = c.level;
        anchor.loveNum = c.loveNum;
        if (c.wear) {
            // Adding must come first: SelectClothes only previews an item that the anchor does not
            // own.
            anchor.AddClothes(c.wear);
            anchor.SelectClothes(c.wear);
        }
        if (c.preview) anchor.SelectClothes(c.preview);
        EXPECT_EQ(anchor.GetCharmValue(), c.charm);
        EXPECT_EQ(anchor.GetTalentValue(), c.talent);
        EXPECT_EQ(anchor.GetOperatingValue(), c.operating);
    }
}

// ---- clothes ----

TEST_F(AnchorRosterTest, OwnedClothesAreWornAndOthersOnlyPreviewed) {
    AnchorData& anchor = Unlocked(11);
    // This must be read before GetSelectClothes, which stores the default outfit as a side effect
    // and so ends the unset state.
    EXPECT_EQ(anchor.GetDressedClothes(), -1);
    EXPECT_EQ(anchor.GetSelectClothes(), 111);  // the first of AllClothes, now stored
    EXPECT_EQ(anchor.selectClothes, 111);
    EXPECT_TRUE(anchor.HaveClothes(111));
    EXPECT_FALSE(anchor.HaveClothes(112));

    RecordAnchorEvents(anchor);
    // The worn outfit stays stored while the preview takes its place in GetSelectClothes. The path
    // id follows the preview too: 4 is the PathId of row 114.
    anchor.SelectClothes(114);  // not owned: a preview
    EXPECT_EQ(anchor.selectClothes, 111);
    EXPECT_EQ(anchor.GetSelectClothes(), 114);
    EXPECT_EQ(anchor.GetSelectClothesPathID(), 4);

    anchor.AddClothes(112);
    EXPECT_EQ(anchor.newClothes, (Ints{112}));
    anchor.SelectClothes(112);  // owned: worn, no longer new, the preview ends
    EXPECT_EQ(anchor.selectClothes, 112);
    EXPECT_EQ(anchor.tempSelectClothes, -1);
    EXPECT_TRUE(anchor.newClothes.empty());
    EXPECT_EQ(anchor.GetSelectClothesPathID(), 2);
    // One event for the preview and one for the wearing; AddClothes raises none of the recorded
    // events.
    EXPECT_EQ(log.events, (std::vector<std::string>{"EquipClothesAction", "EquipClothesAction"}));

    // A locked anchor owns nothing, not even its default clothes, and can only preview.
    AnchorData& locked = *Anchors().GetAnchorData(13);
    locked.AddClothes(131);
    EXPECT_FALSE(locked.HaveClothes(131));
    locked.SelectClothes(131);
    EXPECT_EQ(locked.tempSelectClothes, 131);
    // The new mark goes when the item is worn. A locked anchor's selection ends as a preview, so
    // the mark stays.
    EXPECT_EQ(locked.newClothes, (Ints{131}));
}

// ---- badges ----

TEST_F(AnchorRosterTest, TheBadgeCountShowsNewThingsBeforeALevelUp) {
    // -1 stands for New, 1 for the dot and 0 for no badge. The New cases can level up as well,
    // which shows that New takes precedence.
    struct Case {
        const char* rule;
        bool isNew, newClothes, newSkill, newGift, canLevelUp;
        std::int32_t count;
    };
    const Case cases[] = {
        {"nothing to see", false, false, false, false, false, 0},
        {"a level-up is a dot", false, false, false, false, true, 1},
        {"a new anchor is New", true, false, false, false, true, -1},
        {"new clothes are New", false, true, false, false, true, -1},
        {"a new skill is New", false, false, true, false, true, -1},
        {"a new gift marks every anchor New", false, false, false, true, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // The gift stock belongs to the whole roster, so a new gift left from another case would
        // turn this one into -1.
        Anchors().Data.GiftData.clear();
        AnchorData& anchor = Unlocked(11);
        anchor.isNew = c.isNew;
        anchor.newClothes = c.newClothes ? Ints{112} : Ints{};
        anchor.hasNewSkill = c.newSkill;
        if (c.newGift) Anchors().AddGift(1, 1);
        // Five shards are exactly the price of level 2. The experience is sufficient in each case,
        // so the shards alone decide whether a level-up is possible.
        anchor.fragmentNum = c.canLevelUp ? 5 : 0;
        SetCount(T::AnchorUpgradeExp, 500);
        EXPECT_EQ(anchor.GetRePointCount(), c.count);
        if (c.newGift) {
            EXPECT_EQ(Anchors().GetAnchorData(2)->GetRePointCount(), -1);  // any anchor
        }
    }
}

// ---- gifts ----

TEST_F(AnchorRosterTest, GiftsAreSharedAndSpentOnlyWhenHeld) {
    // The record exists before a gift is held, and AddGift works on this same one, so the
    // reference sees the later stock.
    AnchorGiftData& gift = Anchors().GetGiftData(1);
    int changes = 0;
    gift.giftNumChangeAction.AddListener(
        EventAction<>::ListenerType::Make(ListenerOwner::Plain(this), "changes", [&] { ++changes; }));
    // A refused use takes nothing and stays silent: the stock remains 0 and the listener is not
    // called.
    EXPECT_FALSE(gift.UseGift(1));  // none held: the caller pays diamonds instead
    EXPECT_EQ(gift.giftNum, 0);
    EXPECT_EQ(changes, 0);

    // The badge of a new gift is logged for the selected anchor's intimacy tab, so the choice of
    // 12 comes before the log starts.
    Anchors().SelectCharacter(12);
    RecordBadge(Constant::RedPointPath::GetAnchorIntimacyTab(12));
    StartBadgeLog();
    Anchors().AddGift(1, 2);
    EXPECT_TRUE(Anchors().HaveNewGift());
    EXPECT_EQ(log.events, (std::vector<std::string>{"badge:AnchorEnter/Anchor_12/IntimacyTab"}));
    EXPECT_TRUE(gift.UseGift(2));
    EXPECT_EQ(gift.GetGiftNum(), 0);
    // Changes are counted per call, not per gift: one for adding two and one for using two.
    EXPECT_EQ(changes, 2);
    ASSERT_NE(gift.GetDRGirlGift(), nullptr);
    EXPECT_EQ(gift.GetDRGirlGift()->AddIntimacy, 10);
    gift.SetNewState(true);  // unchanged: no badge
    // Still the single entry from AddGift, so spending the gifts logged no badge either.
    EXPECT_EQ(log.events.size(), 1u);
}

// ---- the proxy ----

TEST_F(AnchorRosterTest, SortingPutsOwnedAnchorsFirstThenHigherRarity) {
    // Ownership outranks rarity: 11 is only R, yet it stands before 13, which is SSR but locked.
    Unlocked(2);   // SR
    Unlocked(11);  // R
    std::vector<std::int32_t> order;
    for (const DRAnchor* row : Anchors().GetAllSortAnchorDataByRatity()) order.push_back(row->Id);
    // Owned: 2 (SR) before 11 (R); then the locked ones by rarity, table order among equals.
    EXPECT_EQ(order, (Ints{2, 11, 3, 13, 5, 12, 1}));
    EXPECT_EQ(Anchors().Data.CharacterData.size(), 7u);  // the sort made every record
}

TEST_F(AnchorRosterTest, SelectionsReadAsOneUntilSetAndClearTheNewMark) {
    AnchorProxy& roster = Anchors();
    // For the anchor, both -1 and 0 count as not chosen and read as 1.
    for (std::int32_t value : {-1, 0, 1}) {
        roster.selectCharacter = value;
        EXPECT_EQ(roster.GetSelectCharacter(), 1) << value;
    }
    EXPECT_EQ(roster.GetSelectGift(), 1);
    // Unlike the anchor's, a gift selection of 0 is a real value once it is set and comes back as
    // 0.
    roster.SelectGift(0);
    EXPECT_EQ(roster.GetSelectGift(), 0);

    AnchorData& anchor = Unlocked(12);
    int selected = 0;
    roster.SelectCharacterAction.AddListener(
        EventAction<>::ListenerType::Make(ListenerOwner::Plain(this), "selected", [&] { ++selected; }));
    RecordBadge(Constant::RedPointPath::GetAnchorRedPointPath(12));
    StartBadgeLog();
    // Selecting does three things at once: it stores the choice, clears isNew with a badge update
    // on the anchor's own path, and raises SelectCharacterAction once.
    roster.SelectCharacter(12);
    EXPECT_FALSE(anchor.isNew);
    EXPECT_EQ(roster.GetSelectCharacter(), 12);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"badge:AnchorEnter/Anchor_12"}));
}

TEST_F(AnchorRosterTest, LookupsNameTheAnchorsFiguresAndStyles) {
    AnchorData& mia = *Anchors().GetAnchorData(1);
    EXPECT_EQ(mia.GetAnchorTypeName(), "MiaSol");
    // Anchor 17 has no table row in this roster, so the name comes from the id alone.
    EXPECT_EQ(Anchors().GetAnchorData(17)->GetAnchorTypeName(), "YukiEmber");
    // A value the enumeration does not name reads as its number, as the art folders' check does.
    EXPECT_EQ(Anchors().GetAnchorData(42)->GetAnchorTypeName(), "42");
    AnchorData& anchor = *Anchors().GetAnchorData(11);
    EXPECT_EQ(anchor.GetProfessionName(), "Not");  // no profession: the literal comes back
    EXPECT_EQ(anchor.GetDacingStyle(), (Ints{1, 3}));
    EXPECT_TRUE(anchor.HaveDacingStyle(3));
    EXPECT_FALSE(anchor.HaveDacingStyle(2));
}

// ---- saved documents ----

class AnchorRosterOldSaveTest : public AnchorRosterTest {
protected:
    // The document an earlier version of the roster wrote.
    void FillTables() override {
        AnchorRosterTest::FillTables();
        // The document must be in the settings before the roster loads its data; filling the
        // tables happens early enough for that.
        settings->SetString(Constant::Setting::AnchorProxy, kOldDocument);
    }
    // The pieces join into one line without spaces, and the text is compared exactly, so key order
    // and spacing matter. Anchor 3's loveNum of 0 is kept as saved: loading does not raise it to
    // 1.
    static constexpr const char* kOldDocument =
        R"({"CharacterData":{"11":{"id":11,"loveNum":2,"intimacy":40,"level":2,"fragmentNum":6,"isUnlock":true,)"
        R"("isNew":false,"selectClothes":112,"clothes":[112],"newClothes":[],"hasNewSkill":true},)"
        R"("3":{"id":3,"loveNum":0,"intimacy":0,"level":1,"fragmentNum":4,"isUnlock":false,"isNew":false,)"
        R"("selectClothes":-1,"clothes":[],"newClothes":[],"hasNewSkill":false}},)"
        R"("GiftData":{"1":{"id":1,"giftNum":3,"haveNew":false}}})";
};

TEST_F(AnchorRosterOldSaveTest, AnOldDocumentLoadsAndIsWrittenBackUnchanged) {
    AnchorData& anchor = *Anchors().GetAnchorData(11);
    EXPECT_EQ(anchor.level, 2);
    EXPECT_EQ(anchor.intimacy, 40);
    EXPECT_EQ(anchor.GetSelectClothes(), 112);
    EXPECT_TRUE(anchor.HaveClothes(112));
    EXPECT_EQ(anchor.GetCharmValue(), 124);  // 110 x 1.13, as in the value table
    EXPECT_EQ(Anchors().GetGiftData(1).giftNum, 3);
    std::vector<std::int32_t> order;
    for (const auto& [id, record] : Anchors().Data.CharacterData) order.push_back(id);
    EXPECT_EQ(order, (Ints{11, 3}));  // the saved order, not the ids' order
    // This comes before AddIntimacy, which changes the record. Looking up an anchor other than 11
    // or 3 before this line would create a record and change the text.
    EXPECT_EQ(Anchors().ProxyDataJson(), kOldDocument);
    anchor.AddIntimacy(60);  // love level 3 costs 200: 40 + 60 is not enough
    EXPECT_EQ(anchor.loveNum, 2);
    EXPECT_EQ(anchor.intimacy, 100);
}

}  // namespace
}  // namespace QXGame
