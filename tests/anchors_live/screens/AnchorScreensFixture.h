/*
 * Builds a small, complete world for the anchor screen tests on top of the business fixture:
 * FillTables supplies the rows, Proxies adds the live proxy, and SetUp puts texts and anchors in
 * place once the base has run. Rows refer to one another by id, so an anchor lists clothes ids and
 * its name is a text key. Tests then set proxy records and item counts, open a form through the
 * helpers and read back the open forms and the recorded mission reports. A record has to be set
 * before the form opens if the opening itself is to show it.
 */
#pragma once
// The anchor screens on a small roster: the shipped form rows and templates (the screens run as
// the game runs them), three anchors with clothes, three levels, five love levels, three gifts,
// one skill, and broadcast scenes with seven scene levels. Items the screens ask for have a
// diamond price, so the shortfall dialog opens for them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "anchors_live/AnchorProxy.h"
#include "anchors_live/LiveProxy.h"
#include "anchors_live/screens/AnchorClothesPanel.h"
#include "anchors_live/screens/AnchorDetailUI.h"
#include "anchors_live/screens/AnchorIntimacyUI.h"
#include "anchors_live/screens/AnchorListUI.h"
#include "anchors_live/screens/AnchorPages.h"
#include "anchors_live/screens/LiveSceneUnlockUI.h"
#include "business/BusinessScreensFixture.h"
#include "business/shortfall/InsufficientResourcesUI.h"
#include "core/states/GameStates.h"

namespace QXGame::AnchorScreensTest {

using EconomyTest::BusinessScreensFixture;
using T = GameItemType;

class AnchorScreensFixture : public BusinessScreensFixture {
protected:
    // The ids double as offsets for text keys: Anchor() names id 1 with key 2000 + 1 = 2001, which
    // SetUp fills with "Mia". Changing an id means changing its text key too.
    static constexpr std::int32_t kMia = 1;   // SSR, owned
    static constexpr std::int32_t kBea = 2;   // R, owned
    static constexpr std::int32_t kCleo = 3;  // SSR, locked

    // Takes just the form rows from the base fixture and adds its own tables, so expected prices
    // and levels in the tests can be read off the rows below.
    void FillTables() override {
        BusinessScreensFixture::UIFormRows();
        // Makes an item row whose id equals its enum value, so a test can use the enum and the row
        // interchangeably. A diamond value of 0, as for cash and diamonds, means no diamond price.
        auto item = [](T type, std::int32_t diamonds) {
            DRGameItem row;
            row.Id = static_cast<std::int32_t>(type);
            row.GameItemTypes = {row.Id};
            row.OneDiamondValue = diamonds;
            row.SourceByFunction = {-1};
            row.NameLocationKey = 1000 + row.Id;
            row.BackGroundType = 1;
            row.DataCount = type == T::AnchorFragment ? 1 : 0;
            return row;
        };
        AddRows<DRGameItem>({item(T::Cash, 0), item(T::Diamond, 0), item(T::AnchorUpgradeExp, 1),
                             item(T::AnchorFragment, 10), item(T::RollerBrush, 5)});
        // The clothes ids must exist in the next table. Bea has the low rarity and two outfits,
        // Cleo a single one, which gives lists of three different lengths.
        AddRows<DRAnchor>({Anchor(kMia, 3, {11, 12, 13}), Anchor(kBea, 1, {21, 22}), Anchor(kCleo, 3, {31})});
        // Clothes 11: her default; 12: love level 2; 13: earned by missions.
        AddRows<DRAnchorClothes>({{.Id = 11, .LoveLevel = 1, .PathId = 1, .Name = "3011"},
                                  {.Id = 12, .CharmValue = 5, .TalentValue = 5, .LoveLevel = 2, .PathId = 2, .Name = "3012"},
                                  {.Id = 13, .CharmValue = 10, .TalentValue = 8, .OperatingValue = 5, .LoveLevel = 0, .PathId = 3, .Name = "3013"},
                                  {.Id = 21, .LoveLevel = 1, .PathId = 1, .Name = "3021"},
                                  {.Id = 22, .TalentValue = 4, .LoveLevel = 3, .PathId = 2, .Name = "3022"},
                                  {.Id = 31, .LoveLevel = 1, .PathId = 1, .Name = "3031"}});
        // Level 3 is the top.
        AddRows<DRAnchorUpgrade>({{.Id = 1, .Level = 1, .Experience = 0, .FragmentNum = 0},
                                  {.Id = 2, .Level = 2, .Experience = 500, .FragmentNum = 5},
                                  {.Id = 3, .Level = 3, .Experience = 650, .FragmentNum = 8}});
        // These totals exist for Mia alone, so a test of level values has to use her. Her charm
        // goes 100, 130, 170: the step from level 1 to 2 is worth 30.
        AddRows<DRAnchorUpgradeReward>({{.Id = 1, .Level = 1, .AnchorId = kMia, .TotalCharmValue = 100, .TotalTalentValue = 80, .TotalOperatingValue = 10},
                                        {.Id = 2, .Level = 2, .AnchorId = kMia, .TotalCharmValue = 130, .TotalTalentValue = 95, .TotalOperatingValue = 12},
                                        {.Id = 3, .Level = 3, .AnchorId = kMia, .TotalCharmValue = 170, .TotalTalentValue = 115, .TotalOperatingValue = 15}});
        // Her level-3 skill.
        AddRows<DRAnchorSkill>({{.Id = 1, .AnchorId = kMia, .Level = 3, .Probability = 50, .ConditionType = 1, .BuffType = 1, .SkillData = {10}}});
        AddRows<DRGirlIntimacy>({{.Id = 1, .Level = 1, .Intimacy = 0},
                                 {.Id = 2, .Level = 2, .Intimacy = 120, .CharmValue = 3},
                                 {.Id = 3, .Level = 3, .Intimacy = 300, .CharmValue = 6},
                                 {.Id = 4, .Level = 4, .Intimacy = 600, .CharmValue = 10},
                                 {.Id = 5, .Level = 5, .Intimacy = 1000, .CharmValue = 15}});
        // Sized against the love levels above: one gift of the first kind adds 10 and stays short
        // of level 2's 120, while one of the second adds 150 and passes it.
        AddRows<DRGirlGift>({{.Id = 1, .Type = 1, .AddIntimacy = 10, .Diamond = 20},
                             {.Id = 2, .Type = 2, .AddIntimacy = 150, .Diamond = 60},
                             {.Id = 3, .Type = 3, .AddIntimacy = 500, .Diamond = 150}});
        // Scenes 101 and 102 share dancing style 1 and so one tab; 201 stands alone on another.
        // 101 is the one open by default, which leaves 102 for tests of unlocking.
        AddRows<DRLiveScene>({{.Id = 101, .LocationName = "5101", .DancingStyle = 1, .PersonalStyle = {1, 2}, .DefaultUnlock = true},
                              {.Id = 102, .LocationName = "5102", .DancingStyle = 1, .PersonalStyle = {3}, .DefaultUnlock = false},
                              {.Id = 201, .LocationName = "5201", .DancingStyle = 2, .PersonalStyle = {4}, .DefaultUnlock = false}});
        // Seats open at scene levels 2, 4 and 6; level 6 is the last.
        AddRows<DRLiveSceneUnlock>({{.Id = 1, .Level = 0, .NeedResourceCount = 50, .AssistanceCount = 0},
                                    {.Id = 2, .Level = 1, .NeedResourceCount = 40, .AssistanceCount = 0},
                                    {.Id = 3, .Level = 2, .NeedResourceCount = 80, .AssistanceCount = 1},
                                    {.Id = 4, .Level = 3, .NeedResourceCount = 90, .AssistanceCount = 1},
                                    {.Id = 5, .Level = 4, .NeedResourceCount = 100, .AssistanceCount = 2},
                                    {.Id = 6, .Level = 5, .NeedResourceCount = 120, .AssistanceCount = 2},
                                    {.Id = 7, .Level = 6, .NeedResourceCount = 0, .AssistanceCount = 3}});
        AddRows<DRUserLevel>({{.Id = 1, .Level = 1, .ProfitToUnlock = 50, .FansToUnlock = 300, .StaffUpperLimit = 10}});
    }

    // Appends to the base list, so the proxies of the business fixture are still set up and come
    // before the live proxy.
    std::vector<ProxyInitData> Proxies() override {
        std::vector<ProxyInitData> list = BusinessScreensFixture::Proxies();
        list.push_back(ProxyInitData::Of<LiveProxy>());
        return list;
    }

    // The base has to run first: the localization and the proxies used here are there only after
    // it.
    void SetUp() override {
        BusinessScreensFixture::SetUp();
        // Text for the keys the rows above use as names, plus a few button and tip texts. "{0}" is
        // the slot a form fills with a number. Scene 201's key 5201 gets no text here.
        for (auto [key, text] : {std::pair{"28", "At level {0}: "}, std::pair{"44", "Upgrade"}, std::pair{"48", "Level up!"},
                                 std::pair{"111", "Unlock"}, std::pair{"2001", "Mia"}, std::pair{"2002", "Bea"},
                                 std::pair{"2003", "Cleo"}, std::pair{"3012", "Summer dress"}, std::pair{"3013", "Stage suit"},
                                 std::pair{"5101", "Bedroom"}, std::pair{"5102", "Cafe"}})
            localization->AddRawString(key, text);
        // Mia and Bea are added to the roster while Cleo is merely looked up, which keeps her the
        // locked one of the three.
        Anchors().AddGirlCharacterData(kMia);
        Anchors().AddGirlCharacterData(kBea);
        Anchors().GetAnchorData(kCleo);
        // Nothing new to begin with: badges start from a quiet roster.
        for (std::int32_t id : {kMia, kBea, kCleo}) Anchors().GetAnchorData(id)->isNew = false;
        // Comes after the roster is built, so that reports made while anchors are added do not
        // count in a test.
        RecordMissions();
    }

    // An anchor row with the same styles for all three, base charm 0 and a name key of 2000 plus
    // the id, so charm seen in a test comes from levels, clothes or love.
    static DRAnchor Anchor(std::int32_t id, std::int32_t rarity, std::vector<std::int32_t> clothes) {
        DRAnchor row;
        row.Id = id;
        row.Name = std::to_string(2000 + id);
        row.ProfessionName = "Not";
        row.Rarity = rarity;
        row.BaseCharmValue = 0;
        row.PersonalStyle = 1;
        row.DancingStyle = {1, 3};
        row.AllClothes = std::move(clothes);
        return row;
    }

    // A reference into the proxy's record, not a copy: what a test writes through it the screens
    // will read. The id must have a record, since the pointer is not checked.
    AnchorData& A(std::int32_t id) { return *Anchors().GetAnchorData(id); }

    // The detail form of that anchor, opened as the list opens it.
    AnchorDetailUI* OpenDetail(std::int32_t id) {
        // Selection comes before opening because the form is not handed an id; it can learn the
        // anchor from the proxy alone.
        Anchors().SelectCharacter(id);
        return OpenForm<AnchorDetailUI>(UIFormType::AnchorDetailUI);
    }
    // The `true` includes inactive children, so a page is found even while another tab is on show.
    // Null when the form has no such page.
    template <class Page>
    Page* PageOf(AnchorDetailUI& form) {
        return form.gameObject()->GetComponentInChildren<Page>(true);
    }
    // Null while no shortfall dialog is open, so tests use it to check that none appeared as well.
    InsufficientResourcesUI* Shortfall() { return FindForm<InsufficientResourcesUI>(UIFormType::InsufficientResourcesUI); }
    // Counts the open forms of one id and leaves out those already closing, which the driver still
    // lists. Each match adds the bool as 1.
    std::int32_t OpenCount(UIFormType id) {
        std::int32_t n = 0;
        for (const OpenFormInfo& f : driver->Forms()) n += f.formId == static_cast<std::int32_t>(id) && !f.closing;
        return n;
    }
    // Sums the amounts, not the number of reports: two reports of 1 and 3 give 4. Clear `missions`
    // first to measure a single step.
    std::int32_t Reports(UnifyMissionType type) {
        std::int32_t n = 0;
        for (const UnifyMissionReport& r : missions) n += r.type == type ? r.num : 0;
        return n;
    }
};

}  // namespace QXGame::AnchorScreensTest
