// The profit-rank screens' rules: the rank panel's podium and list, names as plain text, a late
// answer after the panel closed, the avatar and range texts, the goal order, and the entry
// button's countdown, red point and claim (on a host node, as the business screen attaches it).
#include <gtest/gtest.h>

#include "business/activity/ActivityFixture.h"
#include "business/activity/ProfitRankForms.h"
#include "gameserver/LoopbackGameServer.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpTestServer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform_services/server/WebRequestManager.h"
#include "ui/widgets/RedPoint.h"
#include "ui/widgets/UniversalTimeCountdown.h"

namespace QXGame::EconomyTest {
namespace {

namespace UIBuild = Platform::UIBuild;

// Builds the rank panel and the entry button on a bare host node and drives them through their own
// methods, with no business screen around them. The tables add three goals and one rank reward to
// the activity row of the base fixture, and made-up player lists stand in for server answers. Only
// the test of the late answer runs a loopback server, because there the timing of the answer is
// what counts.
class ProfitRankFormsTest : public ActivityFixture {
protected:
    // The base call comes first because it adds the activity row that the goals and rewards here
    // belong to.
    void FillTables() override {
        ActivityFixture::FillTables();
        // The goals pay nothing: the tests need only their ids, to check the order in which they
        // are shown.
        AddRows<DRProfitGoalReward>({{.Id = 1, .ProfitGoal = 10, .Rewards = {}},
                                     {.Id = 2, .ProfitGoal = 20, .Rewards = {}},
                                     {.Id = 3, .ProfitGoal = 30, .Rewards = {}}});
        // The range {1, -1} has no upper end, so rank 2 in the entry button test earns these 50
        // diamonds.
        AddRows<DRProfitRankReward>(
            {{.Id = 1, .Rewards = {Item(GameItemType::Diamond, 50)}, .RankRange = {1, -1}}});
    }
    void SetUp() override {
        ActivityFixture::SetUp();
        Platform::GameObjectRef root = GetScene().Create("Host");
        root->AddComponent<Platform::RectTransform>();
        host = root.Get();
    }

    // Gives n players ranked 1 to n with falling tokens; with withSelf the last one is the player.
    // Players(60, true) ends with P60, rank 60, token 941, marked as self, which is outside the
    // fifty places the panel shows.
    static std::vector<RankItemData> Players(int n, bool withSelf) {
        std::vector<RankItemData> list;
        for (int i = 0; i < n; ++i) {
            RankItemData e;
            e.name = "P" + std::to_string(i + 1);
            e.rank = i + 1;
            e.token = 1000 - i;
            e.isSelf = withSelf && i == n - 1;
            list.push_back(e);
        }
        return list;
    }
    static std::string Name(ProfitRankCell* cell) { return cell->nameText->GetText(); }

    Platform::GameObject* host = nullptr;
};

TEST_F(ProfitRankFormsTest, ThePodiumTakesTheFirstThreeAndTheListPlacesFourToFifty) {
    // One panel serves all the cases, so their order matters: the second and third check what an
    // earlier Fill left behind. P60 in the own cell comes from the first case, and so does P3 on
    // the podium when only two players arrive.
    ProfitRankPanel& panel = ProfitRankPanel::Build(*host);
    struct Case {
        const char* rule;
        int players;
        bool withSelf;
        std::vector<std::string> podium;  // after filling
        size_t listed;
        std::string firstListed;
        std::string self;
    };
    const Case cases[] = {
        {"sixty players: 1 to 3 on the podium, 4 to 50 below", 60, true, {"P1", "P2", "P3"}, 47, "P4", "P60"},
        {"fewer than three: the podium stays as it was, all below", 2, false, {"P1", "P2", "P3"}, 2, "P1", "P60"},
        {"no own entry: the own cell stays as it was", 5, false, {"P1", "P2", "P3"}, 2, "P4", "P60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        panel.Fill(Players(c.players, c.withSelf));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Name(panel.rankCells[i]), c.podium[i]);
        ASSERT_EQ(panel.Listed().size(), c.listed);
        EXPECT_EQ(panel.Listed().front().name, c.firstListed);
        EXPECT_EQ(Name(panel.selfCell), c.self);
    }
}

TEST_F(ProfitRankFormsTest, NamesFromTheServerAreShownAsPlainText) {
    ProfitRankPanel& panel = ProfitRankPanel::Build(*host);
    // The third entry is the player, so the rank 1234 set below reaches the own cell, where ranks
    // above 1000 read "1000+".
    auto list = Players(3, true);
    list[0].name = "<color=#ff0000>Red</color>";
    list[2].rank = 1234;
    panel.Fill(list);
    EXPECT_EQ(Name(panel.rankCells[0]), "<color=#ff0000>Red</color>");
    // With richText off the tags stay visible characters; otherwise a player could colour or
    // restyle the list through a name.
    EXPECT_FALSE(panel.rankCells[0]->nameText->richText);
    EXPECT_EQ(panel.selfCell->rankText->GetText(), "1000+");
}

TEST_F(ProfitRankFormsTest, AListThatArrivesAfterThePanelClosedIsIgnored) {
    Tools::LoopbackGameServer server;
    server.Start();
    // The override needs the server's address, so the server starts first, and both come before
    // UnlockAndCheck, which already sends requests.
    WebRequestManager::SetBaseURLOverride(server.BaseURL());
    Platform::HttpClient client;
    UnlockAndCheck();
    ProfitRankPanel& panel = ProfitRankPanel::Build(*host);

    panel.Select(2);
    panel.UnSelect(2);  // closed before the answer
    // Waits for both conditions, so the late answer has surely been handled before the panel is
    // found empty. Checking earlier would pass even if the panel did take late answers.
    ASSERT_TRUE(Testing::PumpUntil(client, [&] { return server.Requests().size() >= 4 && client.PendingCount() == 0; }));
    EXPECT_TRUE(panel.Listed().empty());
    EXPECT_EQ(Name(panel.rankCells[0]), "");

    // The ignored answer still filled the cache. No pumping follows this call, so the list has to
    // be there when Select returns.
    panel.Select(2);  // served from the cache now, straight away
    EXPECT_FALSE(panel.Listed().empty());
    EXPECT_NE(Name(panel.rankCells[0]), "");
}

TEST_F(ProfitRankFormsTest, AvatarRangeAndGoalOrderRules) {
    struct Avatar {
        const char* avatar;
        const char* sprite;
    };
    // "7" gives sprite 8, one higher, and "25" is folded back to 6 instead of giving 26. Text that
    // is not a number, or no text, falls back to sprite 0.
    for (const Avatar& a : {Avatar{"7", "DefaultAvatar8"}, Avatar{"25", "DefaultAvatar6"},
                            Avatar{"x7", "DefaultAvatar0"}, Avatar{"", "DefaultAvatar0"}})
        EXPECT_EQ(ProfitRankCell::AvatarSprite(a.avatar), a.sprite) << a.avatar;
    EXPECT_EQ(ProfitRewardCell::RangeText({4, 10}), "4-10");
    EXPECT_EQ(ProfitRewardCell::RangeText({11, -1}), "11+");
    EXPECT_EQ(ProfitRewardCell::RangeText({3}), "3");

    // Claiming the middle goal makes the order telling: 1, 2, 3 by id alone becomes 1, 3, 2.
    Record().GetProfitRankGoalData(2).IsClaim = true;
    std::vector<std::int32_t> order;
    for (ProfitRankGoalData* g : ProfitGoalPanel::SortedGoals(Record())) order.push_back(g->ID);
    EXPECT_EQ(order, (std::vector<std::int32_t>{1, 3, 2})) << "unclaimed first, then by id";
}

TEST_F(ProfitRankFormsTest, TheEntryButtonCountsDownShowsItsRedPointAndClaimsAfterTheEnd) {
    Platform::GameObject& bar = UIBuild::Node(*host, "EntryButtons");
    ProfitRankEnterButton& button = ProfitRankEnterButton::Build(bar);
    button.OnOpen();
    EXPECT_FALSE(button.gameObject()->ActiveSelf()) << "hidden while its function is";

    // The button is already open and is not opened again, so it must react to the change of state
    // by itself.
    UnlockAndCheck();
    ASSERT_TRUE(Record().IsActivity());
    EXPECT_TRUE(button.gameObject()->ActiveSelf());
    EXPECT_TRUE(button.countdown->gameObject()->ActiveSelf());
    EXPECT_EQ(button.countdown->timeText.Get()->GetText(), "7D 0H");
    EXPECT_EQ(button.redPoint->Shown(), RedPointType::None);

    // With a rank saved the claim needs no answer from a server, and this test runs none.
    Record().SetRank(static_cast<std::int32_t>(RankType::OVERALL), 2);
    // The end has to lie in the past, as an activity still runs in its very last second. The
    // direct call to the check saves waiting for the periodic one.
    Record().endTimeStamp = TimeManager::NowTimeStampSeconds() - 1;
    Record().CheckAndAutoRefreshState();
    ASSERT_EQ(Record().State(), TimeLimitActivityState::End);
    EXPECT_FALSE(button.countdown->gameObject()->ActiveSelf());
    EXPECT_EQ(button.redPoint->Shown(), RedPointType::ExclamationPoint);

    const std::int64_t before = Count(GameItemType::Diamond);
    button.OnClick_Button();
    // The second tap finds the activity finished and pays nothing, so the total rises by 50 and
    // not by 100.
    button.OnClick_Button();
    EXPECT_EQ(Count(GameItemType::Diamond), before + 50);
    EXPECT_EQ(Record().State(), TimeLimitActivityState::Finished);
    EXPECT_FALSE(button.gameObject()->ActiveSelf()) << "a finished activity's function hides";
    button.OnClose();
}

}  // namespace
}  // namespace QXGame::EconomyTest
