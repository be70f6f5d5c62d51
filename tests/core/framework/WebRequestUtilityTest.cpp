// The web-request helper on the real HTTP client against a loopback server: records in and
// out, the failure line, failures of answers that do not read as the record, release of
// finished requests and what never reaches the log.
#include <gtest/gtest.h>

#include <mutex>

#include "core/framework/WebRequestUtility.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpTestServer.h"
#include "platform/kernel/Log.h"

namespace QXGame {
namespace {

using Platform::HttpClient;
using Platform::HttpStatus;
using Platform::LogLevel;
using Platform::ScopedLogCapture;
using Testing::LoopbackHttpServer;
using Testing::PumpUntil;

struct RankReply {
    int32_t rank = 0;
    std::string name;
};
// Keys missing from the JSON leave a field at its default and unknown keys are skipped, so
// {"rank":3,"name":"Mia","extra":true} reads as 3 and "Mia", and an object with neither key reads
// as rank 0 with an empty name. A key that holds the wrong type throws instead, which is what the
// /wrongtype route is for.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(RankReply, rank, name)

struct Nothing {};

// What the echo route saw.
struct Echo {
    std::string method;
    std::string body;
    std::string auth;
};
// Only ever read (the macro's writer would be an unused function).
void from_json(const nlohmann::json& j, Echo& e) {
    // value() falls back to what the field already holds when the key is absent, but throws when j
    // is not an object.
    e.method = j.value("method", e.method);
    e.body = j.value("body", e.body);
    e.auth = j.value("auth", e.auth);
}

// The exact layout the log line must have. With an empty error it doubles as a prefix:
// FailureLine("u", "", 0, "") ends in "Code:0\nError:", so a test can match everything before an
// error text it cannot predict.
std::string FailureLine(const std::string& url, const std::string& response, int64_t code, const std::string& error) {
    return "URL:" + url + "\nResponse:" + response + "\nCode:" + std::to_string(code) + "\nError:" + error;
}

// A 500 answer of 2 MB with the player's token in it.
std::string HugeErrorBody() {
    // The token stands before the 2,097,152 filler characters, so cutting the tail off would not
    // remove it; it has to be masked as well.
    return R"({"error":"boom","access_token":"T0KEN","trace":")" + std::string(2 << 20, 'y') + "\"}";
}

// The client is declared after the server, so it is destroyed first, while the server it talks to
// still exists. The tests never pass _client to the helper, yet pumping it is what completes their
// requests.
class WebRequestUtilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = _server.Server();
        auto reply = [](int status, std::string body) {
            // Status and body are captured by value because the handler runs long after SetUp and
            // its locals are gone.
            return [status, body](const httplib::Request&, httplib::Response& res) {
                res.status = status;
                res.set_content(body, "application/json");
            };
        };
        s.Get("/rank", reply(200, R"({"rank":3,"name":"Mia","extra":true})"));
        s.Get("/missing", reply(404, "no such page"));
        s.Get("/text", reply(200, "not json"));
        s.Get("/array", reply(200, "[1,2]"));
        s.Get("/wrongtype", reply(200, R"({"rank":"three"})"));
        s.Get("/empty", reply(200, ""));
        // Both ways of mishandling the redirect would show up: reading its body gives a valid
        // record with rank 9, and following it to /rank gives one with rank 3. Either would call
        // success.
        s.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", "/rank");
            res.set_content(R"({"rank":9,"name":"From the redirect"})", "application/json");
        });
        s.Get("/huge-error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content(HugeErrorBody(), "application/json");
        });
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            // A header that was not sent comes back as an empty string, so the answer has all
            // three keys whatever the request carried.
            nlohmann::json j{{"method", req.method}, {"body", req.body}, {"auth", req.get_header_value("Authorization")}};
            res.set_content(j.dump(), "application/json");
        };
        s.Post("/echo", echo);
        s.Put("/echo", echo);
        _server.Start();
    }

    // Drives _client until done holds. The result is false when the wait runs out, so callers wrap
    // it in ASSERT_TRUE to stop before reading results that never came.
    bool Pump(const std::function<bool()>& done) { return PumpUntil(_client, done); }

    LoopbackHttpServer _server;
    HttpClient _client;
};

TEST_F(WebRequestUtilityTest, SuccessHandsTheRecordOver) {
    ScopedLogCapture capture;
    std::optional<RankReply> got;
    int failures = 0;
    bool emptyRecordRead = false;
    WebRequestUtility::Get<RankReply>(_server.Url("/rank"), [&](RankReply r) { got = r; }, [&] { ++failures; });
    // A record with no fields reads from any JSON object.
    WebRequestUtility::Get<Nothing>(_server.Url("/rank"), [&](Nothing) { emptyRecordRead = true; }, [&] { ++failures; });
    // Waits for both answers, as nothing fixes the order in which the two requests end.
    ASSERT_TRUE(Pump([&] { return got.has_value() && emptyRecordRead; }));
    EXPECT_EQ(got->rank, 3);
    EXPECT_EQ(got->name, "Mia");
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

// A redirect is a failure too (redirects are not followed), even with a record in its body.
TEST_F(WebRequestUtilityTest, ErrorAndRedirectAnswersLogTheFailureLineAndCallFailureOnly) {
    struct Case {
        const char* path;
        const char* body;
        int64_t code;
        const char* error;
    };
    const Case cases[] = {
        {"/missing", "no such page", 404, "HTTP/1.1 404 Not Found"},
        {"/moved", R"({"rank":9,"name":"From the redirect"})", 302, "HTTP/1.1 302 Found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ScopedLogCapture capture;
        int successes = 0;
        int failures = 0;
        const std::string url = _server.Url(c.path);
        // The handle is kept so that the status can still be read once the exchange is over.
        auto request = WebRequestUtility::Get<RankReply>(url, [&](RankReply) { ++successes; }, [&] { ++failures; });
        ASSERT_TRUE(Pump([&] { return failures > 0; }));
        // One more poll gives a repeated callback the chance to show before the counts are
        // checked.
        _client.Poll();
        EXPECT_EQ(successes, 0);
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(request->Status(), HttpStatus::ProtocolError);
        // Counts lines of every level, so an additional warning or info line fails the test too.
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
        // Compares the whole line. For /missing the part after the URL is "Response:no such page",
        // "Code:404" and "Error:HTTP/1.1 404 Not Found", each on its own line.
        EXPECT_EQ(capture.Lines()[0].text, FailureLine(url, c.body, c.code, c.error));
    }
}

TEST_F(WebRequestUtilityTest, FailureLineIsCutAndCarriesNoCredential) {
    ScopedLogCapture capture;
    int failures = 0;
    // Together with the header below and the token in the answer, this puts a secret in each of
    // three places: query, request header and response body. The harmless page=2 shows that only
    // the token's value is masked.
    const std::string url = _server.Url("/huge-error") + "?token=S3SSION&page=2";
    WebRequestUtility::Get<RankReply>(url, {}, [&] { ++failures; }, 0, {{"Authorization", "Bearer HEADER"}});
    ASSERT_TRUE(Pump([&] { return failures > 0; }));
    ASSERT_EQ(capture.Lines().size(), 1u);
    const std::string& line = capture.Lines()[0].text;
    EXPECT_LT(line.size(), 8u * 1024) << "not the 2 MB answer";
    EXPECT_TRUE(line.starts_with("URL:" + _server.Url("/huge-error") + "?token=***&page=2\nResponse:{\"error\":\"boom\""))
        << line.substr(0, 200);
    // The note must give the size of the full answer, not of the part that was kept: 2,097,152
    // filler characters plus 50 of JSON around them make 2,097,202.
    EXPECT_NE(line.find("[cut: " + std::to_string(HugeErrorBody().size()) + " bytes in all]"), std::string::npos) << line.substr(4096);
    for (const char* secret : {"T0KEN", "S3SSION", "HEADER"}) EXPECT_EQ(line.find(secret), std::string::npos) << secret;
    // The code comes after the response in the line, so finding it shows that the cut shortens the
    // response alone and not the end of the line.
    EXPECT_NE(line.find("\nCode:500\n"), std::string::npos);
}

TEST_F(WebRequestUtilityTest, AnswersThatDoNotReadAsTheRecordFail) {
    // All four routes answer 200, so it is the reading of the body that has to turn them into
    // failures.
    const std::pair<const char*, const char*> cases[] = {
        {"/text", "not json"}, {"/array", "[1,2]"}, {"/wrongtype", R"({"rank":"three"})"}, {"/empty", ""}};
    ScopedLogCapture capture;
    int successes = 0;
    int failures = 0;
    // All in flight at once; each reports on its own.
    for (const auto& [path, body] : cases) {
        WebRequestUtility::Get<RankReply>(_server.Url(path), [&](RankReply) { ++successes; }, [&] { ++failures; });
    }
    // An empty record still needs a JSON object.
    WebRequestUtility::Get<Nothing>(_server.Url("/array"), [&](Nothing) { ++successes; }, [&] { ++failures; });
    // Four from the table and one from the empty record.
    ASSERT_TRUE(Pump([&] { return failures == 5; }));
    EXPECT_EQ(successes, 0);
    ASSERT_EQ(capture.Count(LogLevel::Error), 5);
    for (const auto& [path, body] : cases) {
        SCOPED_TRACE(path);
        // The empty error makes this a prefix that ends right after "Error:". Anything longer in
        // the log is the parser's message, whose wording is left open.
        const std::string head = FailureLine(_server.Url(path), body, 200, "");
        bool found = false;
        // Searches all lines because the requests may end in a different order from the one they
        // were sent in.
        for (const auto& line : capture.Lines()) {
            if (line.text.starts_with(head)) {
                found = true;
                EXPECT_GT(line.text.size(), head.size()) << "the parse error is named";
            }
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(WebRequestUtilityTest, UnreachableServerFailsWithCodeZero) {
    int port;
    {
        // Starting a server and letting it go out of scope yields a port that was just in use and
        // that nothing should be listening on now, so the connection attempt fails.
        LoopbackHttpServer gone;
        gone.Start();
        port = gone.Port();
    }
    ScopedLogCapture capture;
    int failures = 0;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/rank";
    WebRequestUtility::Get<RankReply>(url, {}, [&] { ++failures; });
    ASSERT_TRUE(Pump([&] { return failures == 1; }));
    ASSERT_EQ(capture.Lines().size(), 1u);
    // Only the prefix is compared, as the error text comes from the failed connection. Code 0 and
    // the empty response stand for an answer that never arrived.
    EXPECT_TRUE(capture.Lines()[0].text.starts_with(FailureLine(url, "", 0, ""))) << capture.Lines()[0].text;
}

TEST_F(WebRequestUtilityTest, RequestsWithoutCallbacksAreStillReleased) {
    // Weak pointers watch the requests without keeping them alive. The returned handles are
    // dropped at the end of each statement, so from then on something other than the caller must
    // own them.
    std::vector<std::weak_ptr<Platform::HttpRequest>> requests;
    requests.push_back(WebRequestUtility::Get<RankReply>(_server.Url("/rank")));
    requests.push_back(WebRequestUtility::Get<RankReply>(_server.Url("/missing")));
    requests.push_back(WebRequestUtility::Post<RankReply>(_server.Url("/echo"), Nothing{}));
    // Still alive before any pumping, although the test holds no handle.
    EXPECT_FALSE(requests[0].expired());
    ASSERT_TRUE(Pump([&] { return _client.PendingCount() == 0; }));
    // The three cover a good record, an error answer and a POST, so a missing callback must not
    // keep a request alive in any of them.
    for (const auto& r : requests) EXPECT_TRUE(r.expired());
}

TEST_F(WebRequestUtilityTest, BodiesMethodsAndHeadersReachTheServer) {
    struct Case {
        const char* name;
        // Takes the success callback as an argument, so the table can be built once while each
        // round of the loop passes a lambda bound to its own echo variable.
        std::function<Platform::HttpRequestHandle(WebRequestUtility::Success<Echo>)> send;
        std::string method;
        std::string body;
    };
    const std::string url = _server.Url("/echo");
    const Platform::HttpHeaders headers = {{"Content-Type", "application/json"}, {"Authorization", "tok-1"}};
    // The expected bodies fix how each argument is written: a record without fields becomes "{}",
    // nullptr sends nothing, and a raw body goes out unchanged. RankReply{7, "Zed"} gives name
    // before rank because nlohmann::json sorts object keys by default.
    const Case cases[] = {
        {"record without fields", [&](auto ok) { return WebRequestUtility::Post<Echo>(url, Nothing{}, ok, {}, 0, headers); },
         "POST", "{}"},
        {"record with fields",
         [&](auto ok) { return WebRequestUtility::Post<Echo>(url, RankReply{7, "Zed"}, ok, {}, 0, headers); }, "POST",
         R"({"name":"Zed","rank":7})"},
        {"put", [&](auto ok) { return WebRequestUtility::Put<Echo>(url, Nothing{}, ok, {}, 0, headers); }, "PUT", "{}"},
        {"no body", [&](auto ok) { return WebRequestUtility::Post<Echo>(url, nullptr, ok, {}, 0, headers); }, "POST", ""},
        {"raw body",
         [&](auto ok) { return WebRequestUtility::Put<Echo>(url, WebRequestRawBody{"as is"}, ok, {}, 0, headers); },
         "PUT", "as is"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Echo> echo;
        c.send([&](Echo e) { echo = e; });
        ASSERT_TRUE(Pump([&] { return echo.has_value(); }));
        EXPECT_EQ(echo->method, c.method);
        EXPECT_EQ(echo->body, c.body);
        EXPECT_EQ(echo->auth, "tok-1");
    }
}

TEST_F(WebRequestUtilityTest, TimeoutArgumentBoundsTheWait) {
    Testing::RawLoopbackServer silent(Testing::RawLoopbackServer::Mode::Silent);
    int failures = 0;
    auto started = std::chrono::steady_clock::now();
    auto request = WebRequestUtility::Get<RankReply>(silent.Url("/slow"), {}, [&] { ++failures; }, 1);
    // The pump may wait 5 seconds while the check below allows 3, so a timeout that comes too late
    // is reported as such and not as a request that never ended.
    ASSERT_TRUE(PumpUntil(_client, [&] { return failures == 1; }, std::chrono::seconds(5)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    // Running out of time counts as a connection failure, not as a ProtocolError like the 404 and
    // 302 answers.
    EXPECT_EQ(request->Status(), HttpStatus::ConnectionError);
}

TEST_F(WebRequestUtilityTest, RequestHeadersNeverReachTheLog) {
    const std::string token = "Bearer 8c1f0e77-never-log-me";
    const Platform::HttpHeaders headers = {{"Authorization", token}};
    ScopedLogCapture capture;
    int failures = 0;
    // The same token goes out with a 404, an answer that is not JSON, a good echo and an address
    // expected to refuse the connection, so a leak would show on each of these ways to end.
    WebRequestUtility::Get<RankReply>(_server.Url("/missing"), {}, [&] { ++failures; }, 0, headers);
    WebRequestUtility::Get<RankReply>(_server.Url("/text"), {}, [&] { ++failures; }, 0, headers);
    WebRequestUtility::Post<RankReply>(_server.Url("/echo"), RankReply{}, {}, [&] { ++failures; }, 0, headers);
    WebRequestUtility::Put<RankReply>("http://127.0.0.1:1/x", RankReply{}, {}, [&] { ++failures; }, 0, headers);
    ASSERT_TRUE(Pump([&] { return failures == 3; }));  // the echo reads as a record (all defaults)
    ASSERT_EQ(capture.Count(LogLevel::Error), 3);
    // Looks for the middle of the token only, so a line that drops "Bearer" or shortens the end is
    // caught too.
    for (const auto& line : capture.Lines()) EXPECT_EQ(line.text.find("8c1f0e77"), std::string::npos) << line.text;
}

// A plain TEST, because the fixture would create an HttpClient and the point here is that there is
// none.
TEST(WebRequestUtilityNoClient, FailsAtOnceThroughTheSamePath) {
    ASSERT_EQ(Platform::IHttpClient::Current(), nullptr);
    ScopedLogCapture capture;
    int failures = 0;
    auto request = WebRequestUtility::Get<RankReply>("https://game.example/rank", {}, [&] { ++failures; });
    EXPECT_EQ(failures, 1);  // the exchange had already ended, so the step ran inside the call
    EXPECT_EQ(request->Status(), HttpStatus::ConnectionError);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].text, FailureLine("https://game.example/rank", "", 0, "No HTTP client"));
}

TEST(WebRequestUtilityCompletedEvent, RunsOnlyForEndedExchanges) {
    int successes = 0;
    int failures = 0;
    RankReply got;
    auto ok = [&](RankReply r) {
        ++successes;
        got = r;
    };
    auto fail = [&] { ++failures; };

    // Built by hand and moved through its states directly, so the step can be tried without a
    // server or a client.
    auto running = std::make_shared<Platform::HttpRequest>(nullptr, 1, Platform::HttpMethod::Get, "https://g/x");
    running->MarkInProgress();
    // The text is a valid record and both callbacks are set, so only the unfinished state can keep
    // them from running.
    WebRequestUtility::CompletedEvent<RankReply>(running, R"({"rank":1})", ok, fail);
    EXPECT_EQ(successes + failures, 0);

    // Called directly, the step reads the text it is given.
    auto ended = std::make_shared<Platform::HttpRequest>(nullptr, 2, Platform::HttpMethod::Get, "https://g/x");
    // "ignored" is not JSON, so the success with rank 9 can only come from the text argument.
    ended->Finish(HttpStatus::Succeed, 200, "ignored", "");
    WebRequestUtility::CompletedEvent<RankReply>(ended, R"({"rank":9})", ok, fail);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(got.rank, 9);

    ScopedLogCapture capture;
    auto broken = std::make_shared<Platform::HttpRequest>(nullptr, 3, Platform::HttpMethod::Get, "https://g/y");
    // The code is 200 and still the exchange failed: the status decides, not the code. The partial
    // text and the given error both go into the log line.
    broken->Finish(HttpStatus::DataProcessingError, 200, "partial", "Response exceeds 10 bytes");
    WebRequestUtility::CompletedEvent<RankReply>(broken, broken->ResponseText(), ok, fail);
    EXPECT_EQ(failures, 1);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].text, FailureLine("https://g/y", "partial", 200, "Response exceeds 10 bytes"));
}

}  // namespace
}  // namespace QXGame
