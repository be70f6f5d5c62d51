// The loopback game server keeps its players and lists in its store between runs and ranks the
// caller among the made-up rivals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>

#include "gameserver/LoopbackGameServer.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpTestServer.h"
#include "platform_services/server/WebRequestManager.h"
#include "support/HostFixture.h"

namespace QXGame {
namespace {

class LoopbackGameServerTest : public Testing::HostFixture {
protected:
    void TearDown() override {
        WebRequestManager::ResetForTests();
        std::filesystem::remove(store);
        HostFixture::TearDown();
    }
    std::string store = (std::filesystem::temp_directory_path() /
                         ("agency-gameserver-" + std::to_string(::getpid()) + ".json")).string();
    Platform::HttpClient client;
};

TEST_F(LoopbackGameServerTest, ThePlayersPointsOutliveARestartOfTheServer) {
    Tools::GameServerOptions options;
    options.storePath = store;
    options.rivals = 3;
    {
        Tools::LoopbackGameServer server(options);
        server.Start();
        WebRequestManager::SetBaseURLOverride(server.BaseURL());
        bool taken = false;
        WebRequestManager::SubmitRankData(12, 123456, [&] { taken = true; });
        ASSERT_TRUE(Testing::PumpUntil(client, [&] { return taken; }));
    }
    WebRequestManager::ResetForTests();
    Tools::LoopbackGameServer again(options);
    again.Start();
    auto list = again.List(12, "OVERALL");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.front().token, 123456) << "first, ahead of the rivals";
    EXPECT_EQ(list.front().userId, "user-1");

    // The same device activates again on the restarted server and is still that player.
    WebRequestManager::SetBaseURLOverride(again.BaseURL());
    std::optional<std::vector<RankItemData>> got;
    WebRequestManager::GetRankItemData(12, RankType::OVERALL, [&](auto l) { got = std::move(l); });
    ASSERT_TRUE(Testing::PumpUntil(client, [&] { return got.has_value(); }));
    ASSERT_FALSE(got->empty());
    EXPECT_TRUE(got->front().isSelf);
    EXPECT_EQ(got->front().rank, 1);
}

}  // namespace
}  // namespace QXGame
