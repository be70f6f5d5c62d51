// The game-server client on the real HTTP client against the loopback game server: activation
// before the first call, the exact requests of the five calls, calls racing the first
// activation, every fault the server can be told to make, the switch of base address and what
// never reaches the log.
#include <gtest/gtest.h>

#include <optional>

#include "gameserver/LoopbackGameServer.h"
#include "platform/kernel/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpTestServer.h"
#include "platform_services/server/WebRequestManager.h"
#include "support/HostFixture.h"

namespace QXGame {
namespace {

using Platform::LogLevel;
using Platform::ScopedLogCapture;
using Tools::GameServerFault;
using Tools::LoopbackGameServer;
using Tools::RecordedRequest;

// The headers the game itself sets, in wire order (libcurl adds Host, Accept, Content-Length).
std::vector<std::pair<std::string, std::string>> OwnHeaders(const RecordedRequest& r) {
    std::vector<std::pair<std::string, std::string>> out;
    // The names are compared with exact case, so a header sent as "content-type" would be missing
    // from the result and fail the size checks.
    for (const auto& h : r.headers)
        if (h.first == "Content-Type" || h.first == "Authorization") out.push_back(h);
    return out;
}

// Fixture for tests that share the static state of WebRequestManager. Each test gets its own
// server and client, and the manager is reset before and after, so a token or an address override
// can't leak into the next test.
class WebRequestManagerTest : public Testing::HostFixture {
protected:
    // The reset comes first, so that the short time limit and the address of the new server are
    // set on a clean manager.
    void SetUp() override {
        HostFixture::SetUp();
        WebRequestManager::ResetForTests();
        WebRequestManager::SetTimeoutSeconds(1);
        _server = StartServer();
        WebRequestManager::SetBaseURLOverride(_server->BaseURL());
    }
    void TearDown() override {
        WebRequestManager::ResetForTests();
        HostFixture::TearDown();
    }

    // Separate from SetUp because the address-switch test needs a second, independent server. The
    // five rivals matter to the rank list test, which expects them plus the caller.
    static std::unique_ptr<LoopbackGameServer> StartServer() {
        Tools::GameServerOptions options;
        options.slowSeconds = 2.5;  // past the one-second limit above
        options.rivals = 5;
        auto server = std::make_unique<LoopbackGameServer>(options);
        server->Start();
        return server;
    }

    // Polls until the server has seen `count` requests and the client has nothing left.
    bool SettleAt(LoopbackGameServer& server, size_t count) {
        // Both conditions are needed: the request count alone would be reached while the last
        // reply is still on its way and its callback has not run. More requests than asked for
        // also end the wait, so tests that need an exact number check it afterwards. After eight
        // seconds the result is false.
        return Testing::PumpUntil(
            _client, [&] { return server.Requests().size() >= count && _client.PendingCount() == 0; },
            std::chrono::seconds(8));
    }

    // Returns a reference into the given record, so the record must outlive it; a caller that
    // passes a temporary has to copy the string in the same statement.
    const std::string& Token(const RecordedRequest& r) {
        for (const auto& h : r.headers)
            if (h.first == "Authorization") return h.second;
        // Gives the reference something lasting to point at when the request has no Authorization
        // header.
        static const std::string none;
        return none;
    }

    Platform::HttpClient _client;
    std::unique_ptr<LoopbackGameServer> _server;
};

TEST_F(WebRequestManagerTest, FirstCallActivatesWithTheDeviceThenGoesOutWithTheToken) {
    // Set before the first call because the activation body reports the version, with the dots
    // dropped: "2.10.5" goes out as "2105".
    GetHost().Device().applicationVersion = "2.10.5";
    EXPECT_FALSE(WebRequestManager::IsActivated());
    WebRequestManager::StartActivity(12);
    // One call makes two requests: the activation, then the start that was waiting for its token.
    ASSERT_TRUE(SettleAt(*_server, 2));
    auto requests = _server->Requests();
    ASSERT_EQ(requests.size(), 2u);

    const RecordedRequest& activation = requests[0];
    EXPECT_EQ(activation.method, "PUT");
    EXPECT_EQ(activation.path, "/activation");
    EXPECT_EQ(activation.query, "");
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // The exact comparison also shows that no Authorization header is sent while there is no token
    // yet.
    EXPECT_EQ(OwnHeaders(activation), (Headers{{"Content-Type", "application/json"}}));
    // Compared as text, so key order, number format and the fields sent empty are all part of what
    // is checked.
    EXPECT_EQ(activation.body,
              R"({"avatar":"","deviceId":"headless-device","taId":"headless-device","deviceModel":"Headless",)"
              R"("deviceType":"Handheld","deviceSystem":"Android OS 14 / API-34","deviceMemoryInMB":4096,)"
              R"("pkgName":"com.qxgame.agency","currentVersion":"2105","ip":"","channel":"GooglePlay",)"
              R"("nickname":"","country":"","subscribe":false,"os":""})");

    const RecordedRequest& start = requests[1];
    EXPECT_EQ(start.method, "POST");
    EXPECT_EQ(start.path, "/activity/start");
    EXPECT_EQ(start.query, "activityId=12");
    EXPECT_EQ(start.body, "");
    ASSERT_EQ(OwnHeaders(start).size(), 2u);
    EXPECT_EQ(OwnHeaders(start)[0], (std::pair<std::string, std::string>{"Content-Type", "application/json"}));
    EXPECT_EQ(OwnHeaders(start)[1].first, "Authorization");
    // The header value is looked up just as it arrived, so a scheme word in front of the token
    // would make the lookup fail.
    EXPECT_FALSE(_server->UserOfToken(Token(start)).empty()) << "the raw token the server issued";
    EXPECT_TRUE(WebRequestManager::IsActivated());
}

TEST_F(WebRequestManagerTest, EachCallSendsItsMethodPathQueryAndBody) {
    bool activated = false;
    // Activating up front means each case below costs exactly one request, and clearing the record
    // makes the count start at zero.
    WebRequestManager::Activation([&] { activated = true; });
    ASSERT_TRUE(Testing::PumpUntil(_client, [&] { return activated; }));
    _server->ClearRequests();

    std::optional<std::vector<RankItemData>> list;
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* method;
        const char* path;
        const char* query;
    };
    // 9007199254740993 is 2^53 + 1, the first whole number a double can't hold; an amount passed
    // through a double would go out ending in 992. The start comes before the rank list because it
    // registers the caller who must appear there.
    const Case cases[] = {
        {"start", [] { WebRequestManager::StartActivity(12); }, "POST", "/activity/start", "activityId=12"},
        {"rank list of a section by its name",
         [&] { WebRequestManager::GetRankItemData(12, RankType::DAILY, [&](auto l) { list = std::move(l); }); },
         "GET", "/activity/tokens/rank-list", "activityId=12&section=DAILY"},
        {"negative amount in plain digits", [] { WebRequestManager::SubmitRankData(12, -5); }, "PUT",
         "/activity/tokens", "activityId=12&totalAmount=-5"},
        {"amount beyond 32 bits", [] { WebRequestManager::SubmitRankData(12, 9007199254740993LL); }, "PUT",
         "/activity/tokens", "activityId=12&totalAmount=9007199254740993"},
        {"reset", [] { WebRequestManager::Reset(); }, "POST", "/reset", ""},
    };
    // The server's record isn't cleared between cases, so this is both the number of earlier
    // requests and the index of the newest one.
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        ASSERT_TRUE(SettleAt(*_server, seen + 1));
        auto requests = _server->Requests();
        ASSERT_EQ(requests.size(), seen + 1) << "no activation once the token is in";
        const RecordedRequest& r = requests[seen++];
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.query, c.query);
        // The parameters travel in the query, so the body is empty even for POST and PUT.
        EXPECT_EQ(r.body, "");
        ASSERT_EQ(OwnHeaders(r).size(), 2u);
        EXPECT_EQ(OwnHeaders(r)[0].first, "Content-Type");
        EXPECT_EQ(OwnHeaders(r)[1].first, "Authorization");
    }
    // The rank list came back as the envelope's data; the server's players, and the caller
    // (registered by the start) marked as itself.
    ASSERT_TRUE(list.has_value());
    // Five rivals and the caller.
    ASSERT_EQ(list->size(), 6u);
    int selves = 0;
    for (const auto& e : *list) selves += e.isSelf;
    EXPECT_EQ(selves, 1);
}

TEST_F(WebRequestManagerTest, TwoCallsBeforeTheFirstActivationAnswersEachActivateAndBothArrive) {
    int lists = 0;
    // Nothing is pumped between the two calls, so the second one can't find a token from the first
    // and starts an activation of its own.
    WebRequestManager::GetRankItemData(12, RankType::OVERALL, [&](auto) { ++lists; });
    WebRequestManager::GetRankItemData(12, RankType::OVERALL, [&](auto) { ++lists; });
    // Two activations and two rank calls.
    ASSERT_TRUE(SettleAt(*_server, 4));
    EXPECT_EQ(lists, 2);
    int activations = 0;
    int rankCalls = 0;
    // Requests are counted by path and not by position, since the two chains may interleave in any
    // order.
    for (const auto& r : _server->Requests()) {
        if (r.path == "/activation") ++activations;
        if (r.path == "/activity/tokens/rank-list") {
            ++rankCalls;
            EXPECT_FALSE(_server->UserOfToken(Token(r)).empty());
        }
    }
    EXPECT_EQ(activations, 2);
    EXPECT_EQ(rankCalls, 2);
}

// Every fault is a failure: no callback, one error line, and the client goes on.
TEST_F(WebRequestManagerTest, EveryFaultOfTheRankCallIsAFailureAndTheTokenStays) {
    bool activated = false;
    WebRequestManager::Activation([&] { activated = true; });
    ASSERT_TRUE(Testing::PumpUntil(_client, [&] { return activated; }));
    struct Case {
        GameServerFault fault;
        const char* error;  // part of the logged line
    };
    // Refuse shows as code 0 because no HTTP status was received. Slow outlasts the client's
    // one-second limit. The last two faults are answers that arrive but can't be read as a rank
    // list.
    const Case cases[] = {
        {GameServerFault::Refuse, "Code:0"},
        {GameServerFault::ServerError, "Code:500"},
        {GameServerFault::Slow, "timed out"},
        {GameServerFault::NotJson, "Response is not JSON"},
        {GameServerFault::NoData, "the envelope has no data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        _server->ClearRequests();
        // The fault is limited to one request on this path, which is why the follow-up call in the
        // same pass succeeds.
        _server->FailNext(c.fault, 1, "/activity/tokens/rank-list");
        // Created anew in each pass, so the count of one error line covers this fault only.
        ScopedLogCapture capture;
        int lists = 0;
        WebRequestManager::GetRankItemData(12, RankType::OVERALL, [&](auto) { ++lists; });
        ASSERT_TRUE(SettleAt(*_server, 1));
        EXPECT_EQ(lists, 0);
        EXPECT_EQ(capture.Count(LogLevel::Error), 1);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.error));
        EXPECT_TRUE(WebRequestManager::IsActivated());
        // The next call goes out on the same token, without a new activation, and succeeds.
        WebRequestManager::GetRankItemData(12, RankType::OVERALL, [&](auto) { ++lists; });
        ASSERT_TRUE(SettleAt(*_server, 2));
        EXPECT_EQ(lists, 1);
        // The failed call and its successor; a third request would mean that the failure had
        // thrown the token away.
        EXPECT_EQ(_server->Requests().size(), 2u);
    }
}

TEST_F(WebRequestManagerTest, AFailedActivationDropsItsCallAndTheNextCallActivatesAgain) {
    for (GameServerFault fault : {GameServerFault::ServerError, GameServerFault::NoData, GameServerFault::Refuse}) {
        _server->ClearRequests();
        _server->FailNext(fault, 1, "/activation");
        int lists = 0;
        WebRequestManager::GetRankItemData(12, RankType::OVERALL, [&](auto) { ++lists; });
        // The failed activation is the only request expected. The wait also needs the client to be
        // idle, so a rank call sent in spite of the failure would show up in the count below.
        ASSERT_TRUE(SettleAt(*_server, 1));
        EXPECT_EQ(lists, 0);
        EXPECT_FALSE(WebRequestManager::IsActivated());
        ASSERT_EQ(_server->Requests().size(), 1u) << "the waiting call is dropped";
    }
    // Each fault was used up by its own request, so this activation goes through and releases the
    // waiting call.
    int lists = 0;
    WebRequestManager::GetRankItemData(12, RankType::OVERALL, [&](auto) { ++lists; });
    ASSERT_TRUE(SettleAt(*_server, 2));
    EXPECT_EQ(lists, 1);
}

TEST_F(WebRequestManagerTest, SwitchingTheBaseAddressActivatesThereAndNeverCarriesTheOtherToken) {
    WebRequestManager::StartActivity(12);
    ASSERT_TRUE(SettleAt(*_server, 2));
    // Copied, because the record it comes from belongs to the server and more requests follow.
    const std::string tokenA = Token(_server->Requests()[1]);

    auto other = StartServer();
    WebRequestManager::SetBaseURLOverride(other->BaseURL());
    // The manager still holds the first server's token, but this question is about the address now
    // in use.
    EXPECT_FALSE(WebRequestManager::IsActivated());
    WebRequestManager::StartActivity(12);
    ASSERT_TRUE(SettleAt(*other, 2));
    auto there = other->Requests();
    EXPECT_EQ(there[0].path, "/activation");
    for (const auto& h : there[0].headers) EXPECT_NE(h.first, "Authorization");
    // Being different is not enough: the next check shows that the second server issued this token
    // itself.
    EXPECT_NE(Token(there[1]), tokenA);
    EXPECT_FALSE(other->UserOfToken(Token(there[1])).empty());

    // Back on the first server its own token is still good: no new activation.
    WebRequestManager::SetBaseURLOverride(_server->BaseURL());
    WebRequestManager::StartActivity(12);
    // Two requests from the first visit and one new start; a repeated activation would make it
    // four. Tokens are thus kept for each base address and found again on return.
    ASSERT_TRUE(SettleAt(*_server, 3));
    EXPECT_EQ(_server->Requests().size(), 3u);
    EXPECT_EQ(Token(_server->Requests()[2]), tokenA);
}

TEST_F(WebRequestManagerTest, PlainHttpToAnotherMachineIsNeverSpokenTo) {
    // Capturing starts before the address is set, so the refusal is caught whether the setter or
    // the call logs it.
    ScopedLogCapture capture;
    WebRequestManager::SetBaseURLOverride("http://example.com");
    // The refusal comes back as a null request, and the pending count shows that nothing was
    // queued for later.
    EXPECT_EQ(WebRequestManager::StartActivity(12), nullptr);
    EXPECT_EQ(_client.PendingCount(), 0);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Game server address refused"));
}

// The token of an activation reply and any "Authorization" value stay out of the error lines,
// both for an error status and for a 200 answer that does not read as the envelope.
TEST_F(WebRequestManagerTest, FailureLinesNeverCarryTheTokenOrTheAuthorizationValue) {
    // A bare HTTP server with a handwritten route, since the replies must carry recognizable
    // secrets and one of them must be broken JSON.
    Testing::LoopbackHttpServer leaky;
    leaky.Server().Put("/activation", [](const httplib::Request& req, httplib::Response& res) {
        // Guards against a wrong request: without a device id the second reply would keep status
        // 400, and the check for "Code:200" below would fail.
        if (req.body.find("\"deviceId\"") == std::string::npos) res.status = 400;
        static int n = 0;
        // The first activation gets an error status with a well-formed body, the second a reply
        // that ends before its object is closed. The token is legible in both, so a log line
        // quoting either body would reveal it.
        if (n++ == 0) {
            res.status = 500;
            res.set_content(R"({"data":{"token":"SECRET-ONE"},"Authorization":"SECRET-TWO"})", "application/json");
        } else {
            res.set_content(R"({"data":{"token":"SECRET-ONE","user":{}},"Authorization":"SECRET-TWO", oops)",
                            "application/json");
        }
    });
    leaky.Start();
    WebRequestManager::SetBaseURLOverride(leaky.Base());
    ScopedLogCapture capture;
    // Both calls are made before any reply, so each sends its own activation and both kinds of
    // reply are used.
    WebRequestManager::StartActivity(12);
    WebRequestManager::StartActivity(12);
    // This server keeps no request record for SettleAt to count, so the wait is for the two error
    // lines.
    ASSERT_TRUE(Testing::PumpUntil(_client, [&] { return capture.Count(LogLevel::Error) >= 2; }));
    // Both planted values begin with "SECRET", so one search finds either of them.
    for (const auto& line : capture.Lines()) {
        EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;
    }
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Code:500"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Code:200"));
    EXPECT_FALSE(WebRequestManager::IsActivated());
}

// The envelope's data must be there and of the expected type; code and message are not examined.
TEST(GameServerEnvelopeTest, DataMissingNullOrOfTheWrongTypeIsNoAnswer) {
    using List = GameServer::BaseModel<std::vector<RankItemData>>;
    struct Case {
        const char* text;
        bool reads;
    };
    // The second case has a text code and a numeric message and still reads. The last is a bare
    // list: right contents, but no envelope around it.
    const Case cases[] = {
        {R"({"data":[{"name":"Mia","token":5,"isSelf":true}],"code":0})", true},
        {R"({"data":[],"code":"not a number","message":7})", true},
        {R"({"code":0,"message":"ok"})", false},
        {R"({"data":null})", false},
        {R"({"data":{"name":"Mia"}})", false},
        {R"({"data":"[]"})", false},
        {R"([{"name":"Mia"}])", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto read = WebRequestDetail::ReadRecord<List>(c.text, error);
        EXPECT_EQ(read.has_value(), c.reads) << error;
    }
    // An activation answer needs its token: data with only a user is rejected, so the manager
    // can't become activated without one.
    std::string error;
    EXPECT_FALSE((WebRequestDetail::ReadRecord<GameServer::BaseModel<ActivationResponseBody>>(
        R"({"data":{"user":{}}})", error)));
    // UnreadData puts no demand on the type, so even a plain true is accepted, but data must still
    // be present and not null.
    EXPECT_FALSE((WebRequestDetail::ReadRecord<GameServer::BaseModel<UnreadData>>(R"({"data":null})", error)));
    EXPECT_TRUE((WebRequestDetail::ReadRecord<GameServer::BaseModel<UnreadData>>(R"({"data":true})", error)));
}

}  // namespace
}  // namespace QXGame
