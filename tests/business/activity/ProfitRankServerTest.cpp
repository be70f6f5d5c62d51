// The profit ranking against the loopback game server on the real HTTP client: the fetched
// list, its five-minute cache, the points submit (once per new amount, remembered only when the
// server took it), a reply without the list, and a claim that has to fetch the rank first.
#include <gtest/gtest.h>

#include "business/activity/ActivityFixture.h"
#include "gameserver/LoopbackGameServer.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpTestServer.h"

namespace QXGame::EconomyTest {
namespace {

using Tools::GameServerFault;

class ProfitRankServerTest : public ActivityFixture {
protected:
    void FillTables() override {
        ActivityFixture::FillTables();
        DRProfitRankReward top{.Id = 1, .Rewards = {Item(GameItemType::Diamond, 100)}, .RankRange = {1, 10}};
        DRProfitRankReward rest{.Id = 2, .Rewards = {Item(GameItemType::Diamond, 1)}, .RankRange = {11, -1}};
        AddRows<DRProfitRankReward>({top, rest});
    }
    void SetUp() override {
        ActivityFixture::SetUp();
        Tools::GameServerOptions options;
        options.rivals = 20;
        server = std::make_unique<Tools::LoopbackGameServer>(options);
        server->Start();
        WebRequestManager::SetBaseURLOverride(server->BaseURL());
        WebRequestManager::SetTimeoutSeconds(2);
    }
    // Until the client has nothing left and the server saw `count` requests.
    bool Settle(size_t count) {
        return Testing::PumpUntil(client, [&] { return server->Requests().size() >= count && client.PendingCount() == 0; });
    }
    size_t Calls(const std::string& path) {
        size_t n = 0;
        for (const auto& r : server->Requests()) n += r.path == path;
        return n;
    }
    std::optional<std::vector<RankItemData>> Fetch(std::int64_t points) {
        std::optional<std::vector<RankItemData>> got;
        Activities().GetRankItemData(12, RankType::OVERALL, points, [&](const auto& list) { got = list; });
        Testing::PumpUntil(client, [&] { return client.PendingCount() == 0; });
        return got;
    }
    void Start() {
        UnlockAndCheck();
        ASSERT_TRUE(Settle(2));  // activation, start
    }

    Platform::HttpClient client;
    std::unique_ptr<Tools::LoopbackGameServer> server;
};

TEST_F(ProfitRankServerTest, TheListComesSortedWithThePlayersPointsThenTheCacheServesItForFiveMinutes) {
    Start();
    EXPECT_EQ(Calls("/activity/start"), 1u);
    auto list = Fetch(5000);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 21u) << "the server's players and the player";
    for (size_t i = 0; i + 1 < list->size(); ++i) EXPECT_GE((*list)[i].token, (*list)[i + 1].token);
    auto self = std::find_if(list->begin(), list->end(), [](const auto& e) { return e.isSelf; });
    ASSERT_NE(self, list->end());
    EXPECT_EQ(self->token, 5000);
    EXPECT_EQ(Record().GetRank(static_cast<std::int32_t>(RankType::OVERALL)), self->rank) << "saved";
    ASSERT_TRUE(Settle(4));
    EXPECT_EQ(Calls("/activity/tokens"), 1u) << "the new points were submitted";
    EXPECT_EQ(Activities().LastSubmitTotalAmount(), 5000);
    EXPECT_EQ(server->List(12, "OVERALL").front().token >= 5000, true);

    // The list handed out is a copy: changing it does not change what the cache serves.
    (*list)[0].name = "changed";
    TimeManager::RefreshNowTimeStamp((TimeManager::NowTimeStampSeconds() + 300) * 1000);
    auto cached = Fetch(5000);
    ASSERT_TRUE(cached.has_value());
    EXPECT_NE((*cached)[0].name, "changed");
    EXPECT_EQ(Calls("/activity/tokens/rank-list"), 1u) << "300 seconds on: still the cache";
    EXPECT_EQ(Calls("/activity/tokens"), 1u) << "nothing submitted from the cache";

    TimeManager::RefreshNowTimeStamp((TimeManager::NowTimeStampSeconds() + 1) * 1000);
    ASSERT_TRUE(Fetch(5000).has_value());
    EXPECT_EQ(Calls("/activity/tokens/rank-list"), 2u) << "301 seconds on: the server again";
    EXPECT_EQ(Calls("/activity/tokens"), 1u) << "the same points are not sent twice";
}

TEST_F(ProfitRankServerTest, ASubmitThatFailedIsSentAgainWithTheNextList) {
    Start();
    server->FailNext(GameServerFault::ServerError, 1, "/activity/tokens");
    ASSERT_TRUE(Fetch(70).has_value());
    ASSERT_TRUE(Settle(4));
    EXPECT_EQ(Activities().LastSubmitTotalAmount(), 0) << "not taken, not remembered";

    Activities().SetRankCacheData(RankType::OVERALL, {});  // expire the cache
    ASSERT_TRUE(Fetch(70).has_value());
    ASSERT_TRUE(Settle(6));
    EXPECT_EQ(Calls("/activity/tokens"), 2u);
    EXPECT_EQ(Activities().LastSubmitTotalAmount(), 70);
}

TEST_F(ProfitRankServerTest, AReplyWithoutAListIsAFailureAndChangesNothing) {
    Start();
    Record().SetRank(static_cast<std::int32_t>(RankType::OVERALL), 4);
    for (GameServerFault fault : {GameServerFault::NoData, GameServerFault::NotJson}) {
        server->FailNext(fault, 1, "/activity/tokens/rank-list");
        EXPECT_FALSE(Fetch(80).has_value());
    }
    EXPECT_EQ(Activities().GetRankCacheData(RankType::OVERALL), nullptr);
    EXPECT_EQ(Calls("/activity/tokens"), 0u);
    EXPECT_EQ(Record().GetRank(static_cast<std::int32_t>(RankType::OVERALL)), 4);
}

// Never opened the rank list: the claim asks the server first. With no answer, the unknown rank
// is past every bounded range.
TEST_F(ProfitRankServerTest, AClaimWithoutARankFetchesItFirst) {
    Start();
    for (bool serverAnswers : {true, false}) {
        SCOPED_TRACE(serverAnswers ? "the server answers" : "the server fails");
        TimeLimitActivityProxy::Debugger_SkipActivity(UnifyFunctionType::ProfitRank);
        Record().Rank.clear();
        Activities().SetRankCacheData(RankType::OVERALL, {});
        Record().MaxProfit = Record().StartProfit + 9'000'000;  // 9000 points: first place
        Record().endTimeStamp = TimeManager::NowTimeStampSeconds() - 1;
        Record().CheckAndAutoRefreshState();
        ASSERT_EQ(Record().State(), TimeLimitActivityState::End);
        // Both taps ask for the rank, so both asks fail: with only one failing, whichever answer
        // came back first would decide the prize.
        if (!serverAnswers) server->FailNext(GameServerFault::Refuse, 2, "/activity/tokens/rank-list");
        const std::int64_t before = Count(GameItemType::Diamond);
        Record().GetRankReward();
        Record().GetRankReward();  // a second tap while the rank is on its way
        ASSERT_TRUE(Testing::PumpUntil(client, [&] { return client.PendingCount() == 0; }));
        EXPECT_EQ(Record().State(), TimeLimitActivityState::Finished);
        EXPECT_EQ(Count(GameItemType::Diamond) - before, serverAnswers ? 100 : 1);
    }
}

}  // namespace
}  // namespace QXGame::EconomyTest
