// The platform HTTP client against loopback servers: outcomes and their statuses, what goes on
// the wire, timeouts, cancelling, release of finished requests and TLS verification.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/kernel/Host.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpTestServer.h"
#include "platform/kernel/Log.h"

namespace QXGame::Platform {
namespace {

using Testing::LoopbackHttpServer;
using Testing::PumpUntil;
using Testing::RawLoopbackServer;

// Exercises the HTTP client against servers in the same process, from the status mapping down to
// the bytes sent and the certificate check. A test builds a request description, sends it and then
// polls the client until the request is done, because results and handlers are delivered by
// polling. One kind of server answers through registered routes, while the raw kind either records
// what it receives or stays silent, which keeps a request running for the timeout and cancel
// tests. The fixture shares one server and one client within a test, and some tests create further
// clients of their own.
HttpRequestSpec Spec(HttpMethod method, std::string url) {
    HttpRequestSpec spec;
    spec.method = method;
    spec.url = std::move(url);
    return spec;
}

// Polls the client on the calling thread until the request is done, and returns false if the limit
// passes first. Callers assert the result, so a request that hangs ends its test instead of being
// read half finished.
bool Finish(HttpClient& client, const HttpRequestHandle& request,
            std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return PumpUntil(client, [&] { return request->IsDone(); }, limit);
}

// Registers the routes before starting the server, then leaves the client to the tests. Members
// are destroyed in reverse order, so the client goes first and the hit counter outlives the server
// whose handler writes to it.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = _server.Server();
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi there", "text/plain"); });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(4096, 'x'), "text/plain"); });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nothing here", "text/plain");
        });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content("busy", "text/plain");
        });
        s.Get("/created", [](const httplib::Request&, httplib::Response& res) {
            res.status = 201;
            res.set_content("made", "text/plain");
        });
        s.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        // Redirects with a body of their own: neither the body nor the target may pass for the answer.
        for (int code : {301, 302, 303, 307, 308}) {
            // The code is captured by value because the handler runs long after this loop variable
            // is gone.
            s.Get("/moved" + std::to_string(code), [code](const httplib::Request&, httplib::Response& res) {
                res.status = code;
                res.set_header("Location", "/target");
                res.set_content(R"({"rank":1})", "application/json");
            });
        }
        s.Get("/cached", [](const httplib::Request&, httplib::Response& res) { res.status = 304; });
        s.Get("/target", [this](const httplib::Request&, httplib::Response& res) {
            ++_targetHits;
            res.set_content("target", "text/plain");
        });
        _server.Start();
    }

    // Atomic because the server's handler increments it while the test reads it from its own
    // thread.
    std::atomic<int> _targetHits{0};

    LoopbackHttpServer _server;
    HttpClient _client;
};

TEST_F(HttpClientTest, OutcomesMapToStatuses) {
    // A port that was just free: nothing listens there.
    int closedPort;
    {
        LoopbackHttpServer gone;
        gone.Start();
        // The port is noted while the server lives; leaving the scope destroys the server and
        // frees the port.
        closedPort = gone.Port();
    }
    struct Case {
        std::string url;
        // Left empty, the request carries no size limit of its own.
        std::optional<int64_t> maxBytes;
        HttpStatus status;
        int64_t code;
        std::string text;
        // An empty text does not always mean that no error is expected: for a failed status it
        // means only that the wording is left open.
        std::string error;
    };
    // Any answer outside the 2xx range counts as a protocol error but keeps its code and body. The
    // 4096 byte answer against a limit of 1000 is a processing error that still shows code 200,
    // while a request that got no answer has code 0.
    const Case cases[] = {
        {_server.Url("/hello"), {}, HttpStatus::Succeed, 200, "hi there", ""},
        {_server.Url("/missing"), {}, HttpStatus::ProtocolError, 404, "nothing here", "HTTP/1.1 404 Not Found"},
        {_server.Url("/broken"), {}, HttpStatus::ProtocolError, 503, "busy", "HTTP/1.1 503 Service Unavailable"},
        {_server.Url("/created"), {}, HttpStatus::Succeed, 201, "made", ""},
        {_server.Url("/empty"), {}, HttpStatus::Succeed, 204, "", ""},
        {_server.Url("/moved301"), {}, HttpStatus::ProtocolError, 301, R"({"rank":1})", "HTTP/1.1 301 Moved Permanently"},
        {_server.Url("/moved302"), {}, HttpStatus::ProtocolError, 302, R"({"rank":1})", "HTTP/1.1 302 Found"},
        {_server.Url("/moved303"), {}, HttpStatus::ProtocolError, 303, R"({"rank":1})", "HTTP/1.1 303 See Other"},
        {_server.Url("/moved307"), {}, HttpStatus::ProtocolError, 307, R"({"rank":1})", "HTTP/1.1 307 Temporary Redirect"},
        {_server.Url("/moved308"), {}, HttpStatus::ProtocolError, 308, R"({"rank":1})", "HTTP/1.1 308 Permanent Redirect"},
        {_server.Url("/cached"), {}, HttpStatus::ProtocolError, 304, "", "HTTP/1.1 304 Not Modified"},
        {_server.Url("/big"), 1000, HttpStatus::DataProcessingError, 200, "", "Response exceeds 1000 bytes"},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/x", {}, HttpStatus::ConnectionError, 0, "", ""},
        {"file:///etc/passwd", {}, HttpStatus::ConnectionError, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto spec = Spec(HttpMethod::Get, c.url);
        spec.maxResponseBytes = c.maxBytes;
        auto request = _client.Send(spec);
        // Even the unsupported scheme and the closed port are still in progress here, because a
        // request changes its state when the client is polled and not inside Send.
        EXPECT_EQ(request->Status(), HttpStatus::InProgress);
        ASSERT_TRUE(Finish(_client, request));
        EXPECT_EQ(request->Status(), c.status);
        EXPECT_EQ(request->ResponseCode(), c.code);
        // What is left of a body that was cut off at the limit is not promised, so it is not
        // compared.
        if (c.status != HttpStatus::DataProcessingError) {
            EXPECT_EQ(request->ResponseText(), c.text);
        }
        if (c.error.empty()) {
            // Without an exact text, the error must be empty on success and must say something on
            // failure.
            EXPECT_EQ(request->Error().empty(), c.status == HttpStatus::Succeed) << request->Error();
        } else {
            EXPECT_EQ(request->Error(), c.error);
        }
        EXPECT_EQ(request->Url(), c.url);
    }
    EXPECT_EQ(_client.PendingCount(), 0);
    EXPECT_EQ(_targetHits.load(), 0) << "redirects are not followed";
}

TEST_F(HttpClientTest, HandlersRunFromPollOnlyAndOnceEach) {
    int calls = 0;
    std::vector<int> order;
    auto request = _client.Send(Spec(HttpMethod::Get, _server.Url("/hello")));
    request->OnCompleted([&](HttpRequest& r) {
        ++calls;
        order.push_back(1);
        EXPECT_EQ(r.Status(), HttpStatus::Succeed);
    });
    request->OnCompleted([&](HttpRequest&) { order.push_back(2); });
    // No poll has run yet, so the handler must not have been called, even if the server has
    // already answered.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(Finish(_client, request));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // Attaching after the end runs at once; polling again runs nothing twice.
    request->OnCompleted([&](HttpRequest&) { order.push_back(3); });
    _client.Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    // A request refused before it goes out still reports from the next Poll, not inside Send.
    auto bad = Spec(HttpMethod::Get, _server.Url("/hello"));
    // A line break inside a value would end the header and begin a second one, so the whole
    // request is refused.
    bad.headers = {{"X-Trace", "a\r\nInjected: yes"}};
    bool refused = false;
    auto refusedRequest = _client.Send(bad);
    // Attaching after Send is early enough: the refusal is held until the poll below, so the
    // handler is waiting when it is reported.
    refusedRequest->OnCompleted([&](HttpRequest& r) {
        refused = true;
        EXPECT_EQ(r.Status(), HttpStatus::ConnectionError);
        EXPECT_EQ(r.Error(), "Invalid request header");
    });
    EXPECT_FALSE(refused);
    _client.Poll();
    EXPECT_TRUE(refused);
}

TEST_F(HttpClientTest, MethodsBodiesAndHeaderOrderReachTheWire) {
    RawLoopbackServer raw(RawLoopbackServer::Mode::Answer);
    struct Case {
        HttpMethod method;
        std::string body;
        std::string requestLine;
    };
    const Case cases[] = {
        {HttpMethod::Get, "", "GET /path?q=1 HTTP/1.1\r\n"},
        {HttpMethod::Post, R"({"a":1})", "POST /path?q=1 HTTP/1.1\r\n"},
        {HttpMethod::Put, R"({"b":2})", "PUT /path?q=1 HTTP/1.1\r\n"},
        {HttpMethod::Post, "", "POST /path?q=1 HTTP/1.1\r\n"},
    };
    for (const auto& c : cases) {
        auto spec = Spec(c.method, raw.Url("/path?q=1"));
        spec.body = c.body;
        // The names are in neither ascending nor descending order, so a client that kept them in a
        // sorted container would fail the order checks.
        spec.headers = {{"Zeta", "1"}, {"Content-Type", "application/json"}, {"Alpha", "2"}, {"Authorization", "tok"}};
        auto request = _client.Send(spec);
        ASSERT_TRUE(Finish(_client, request));
        EXPECT_EQ(request->Status(), HttpStatus::Succeed) << request->Error();
    }
    auto seen = raw.Requests();
    // The requests were sent one after another, so the recorded entry at an index belongs to the
    // case at that index. Equal sizes are asserted first to keep that indexing within bounds.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        const std::string& text = seen[i];
        SCOPED_TRACE(text);
        EXPECT_TRUE(text.starts_with(cases[i].requestLine));
        // The line breaks on both sides make the search match a whole header line and not part of
        // another.
        size_t zeta = text.find("\r\nZeta: 1\r\n");
        size_t type = text.find("\r\nContent-Type: application/json\r\n");
        size_t alpha = text.find("\r\nAlpha: 2\r\n");
        size_t auth = text.find("\r\nAuthorization: tok\r\n");
        // Only the two outer headers need this check. A missing middle one gives npos, the largest
        // value, and fails the comparison in which it should be the smaller.
        ASSERT_NE(zeta, std::string::npos);
        ASSERT_NE(auth, std::string::npos);
        EXPECT_LT(zeta, type);
        EXPECT_LT(type, alpha);
        EXPECT_LT(alpha, auth);
        size_t headEnd = text.find("\r\n\r\n");
        ASSERT_NE(headEnd, std::string::npos);
        // The four skipped characters are the line break of the last header and the blank line;
        // everything after them is the body.
        EXPECT_EQ(text.substr(headEnd + 4), cases[i].body);
        if (cases[i].method != HttpMethod::Get) {
            // A POST with an empty body must still announce a length of 0.
            EXPECT_NE(text.find("\r\nContent-Length: " + std::to_string(cases[i].body.size()) + "\r\n"), std::string::npos);
        }
    }
}

TEST_F(HttpClientTest, SilentServerTimesOutWithinTheLimit) {
    RawLoopbackServer silent(RawLoopbackServer::Mode::Silent);
    // The request's own limit, then the client's default when the request names none.
    HttpClientOptions quick;
    quick.connectTimeoutMs = 300;
    quick.totalTimeoutMs = 300;
    HttpClient quickDefault(quick);
    struct Case {
        HttpClient* client;
        // Zero means that the request names no limit, and the client's default applies.
        int32_t timeoutSeconds;
        double limitSeconds;
    };
    const Case cases[] = {{&_client, 1, 1.0}, {&quickDefault, 0, 0.3}};
    for (const auto& c : cases) {
        auto spec = Spec(HttpMethod::Get, silent.Url("/slow"));
        spec.timeoutSeconds = c.timeoutSeconds;
        auto started = std::chrono::steady_clock::now();
        auto request = c.client->Send(spec);
        // The 8 s allowed here exceed the longest time accepted below, so a late timeout is
        // measured and reported instead of being cut short.
        ASSERT_TRUE(Finish(*c.client, request, std::chrono::seconds(8)));
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(request->Status(), HttpStatus::ConnectionError);
        EXPECT_NE(request->Error().find("timed out"), std::string::npos) << request->Error();
        // With a limit of 1 s the time must lie from 0.9 s up to 3 s, and with 0.3 s from 0.27 s
        // up to 2.3 s. The lower bound catches a client that gives up at once, and the slack above
        // allows for a busy machine.
        EXPECT_GE(took, c.limitSeconds * 0.9);
        EXPECT_LT(took, c.limitSeconds + 2.0);
    }
    EXPECT_GE(silent.Accepted(), 2);
}

TEST_F(HttpClientTest, CancelEndsTheExchangeById) {
    RawLoopbackServer silent(RawLoopbackServer::Mode::Silent);
    auto request = _client.Send(Spec(HttpMethod::Get, silent.Url("/never")));
    HttpStatus heard = HttpStatus::None;
    request->OnCompleted([&](HttpRequest& r) { heard = r.Status(); });
    _client.Poll();
    // Only the first call finds a request to cancel. Repeating it, or giving an id that is not in
    // use, returns false and changes nothing.
    EXPECT_TRUE(_client.Cancel(request->Id()));
    EXPECT_FALSE(_client.Cancel(request->Id()));
    EXPECT_FALSE(_client.Cancel(987654));
    // Cancel does not call the handler itself; like any other ending, this one is delivered by the
    // next poll.
    EXPECT_EQ(heard, HttpStatus::None);
    _client.Poll();
    EXPECT_EQ(heard, HttpStatus::ConnectionError);
    EXPECT_EQ(request->Error(), "Request aborted");
    EXPECT_EQ(_client.PendingCount(), 0);

    // Release on a running request aborts it without a word to its handlers.
    auto other = _client.Send(Spec(HttpMethod::Get, silent.Url("/never")));
    bool called = false;
    other->OnCompleted([&](HttpRequest&) { called = true; });
    other->Release();
    _client.Poll();
    EXPECT_FALSE(called);
    EXPECT_EQ(other->Status(), HttpStatus::ConnectionError);
    EXPECT_EQ(_client.PendingCount(), 0);
}

TEST_F(HttpClientTest, FinishedRequestsAreReleasedEvenWithoutHandlers) {
    // Weak pointers watch the requests without keeping them alive, so expiry shows that the client
    // and the handlers have let go.
    std::weak_ptr<HttpRequest> quiet;
    std::weak_ptr<HttpRequest> selfCapturing;
    {
        auto a = _client.Send(Spec(HttpMethod::Get, _server.Url("/hello")));
        auto b = _client.Send(Spec(HttpMethod::Get, _server.Url("/missing")));
        // A handler that holds its own request must not keep it alive past the end.
        b->OnCompleted([b](HttpRequest&) {});
        quiet = a;
        selfCapturing = b;
    }
    EXPECT_FALSE(quiet.expired());  // the client holds running requests
    ASSERT_TRUE(PumpUntil(_client, [&] { return _client.PendingCount() == 0; }));
    EXPECT_TRUE(quiet.expired());
    EXPECT_TRUE(selfCapturing.expired());
}

TEST_F(HttpClientTest, ShuttingDownDropsRunningRequestsSilently) {
    RawLoopbackServer silent(RawLoopbackServer::Mode::Silent);
    bool called = false;
    // Declared outside the block so that the handle outlives its client and can be examined
    // afterwards.
    HttpRequestHandle request;
    {
        HttpClient shortLived;
        // The newest client becomes the current one, and its destruction must bring back the
        // fixture's client, as checked after the block.
        EXPECT_EQ(IHttpClient::Current(), &shortLived);
        request = shortLived.Send(Spec(HttpMethod::Get, silent.Url("/never")));
        request->OnCompleted([&](HttpRequest&) { called = true; });
        shortLived.Poll();
    }
    EXPECT_EQ(IHttpClient::Current(), &_client);
    EXPECT_FALSE(called);
    // The destructor still settles the status, so code that holds the handle does not see a
    // request in progress forever.
    EXPECT_EQ(request->Status(), HttpStatus::ConnectionError);
    request->Release();  // the client is gone; nothing to abort
}

TEST_F(HttpClientTest, RequestHeadersNeverReachTheLog) {
    // The capture must exist before the first request, or lines logged while sending would be
    // missed.
    ScopedLogCapture capture;
    RawLoopbackServer silent(RawLoopbackServer::Mode::Silent);
    const std::string token = "tok-5f2c9e1b-secret";
    // Three different paths are covered: an answered request, one that runs into its 1 s timeout,
    // and one whose scheme is refused. Each could word its error or log line differently.
    for (const std::string& url : {_server.Url("/missing"), silent.Url("/slow"), std::string("file:///x")}) {
        auto spec = Spec(HttpMethod::Post, url);
        spec.headers = {{"Authorization", token}};
        spec.timeoutSeconds = 1;
        auto request = _client.Send(spec);
        ASSERT_TRUE(Finish(_client, request));
        EXPECT_EQ(request->Error().find(token), std::string::npos);
    }
    for (const auto& line : capture.Lines()) EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
}

TEST_F(HttpClientTest, AttachedClientIsPolledInTheNetworkPhase) {
    Host host;
    // Declared after the host, so the client is destroyed while the host it was attached to still
    // exists.
    HttpClient client;
    client.AttachTo(host);
    int phaseWhenHeard = -1;
    auto request = client.Send(Spec(HttpMethod::Get, _server.Url("/hello")));
    request->OnCompleted([&](HttpRequest&) { phaseWhenHeard = host.CurrentPhase(); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The loop steps the host instead of using the polling helper, which would finish the request
    // outside any frame and leave the phase unproven.
    while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
        host.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(request->Status(), HttpStatus::Succeed);
    EXPECT_EQ(phaseWhenHeard, static_cast<int>(FramePhase::Network));

    // Detached, frames no longer advance it; a direct poll still does.
    client.Detach();
    auto later = client.Send(Spec(HttpMethod::Get, _server.Url("/hello")));
    // The pauses add up to at least 200 ms, ample for a loopback answer, so an unfinished request
    // shows that frames no longer poll this client.
    for (int i = 0; i < 100; ++i) {
        host.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(later->IsDone());
    ASSERT_TRUE(Finish(client, later));
    EXPECT_EQ(later->Status(), HttpStatus::Succeed);
}

// --- TLS -------------------------------------------------------------------------------------

// A throw-away self-signed certificate for 127.0.0.1, written as PEM files.
struct SelfSignedCertificate {
    std::filesystem::path dir;
    std::filesystem::path certPath;
    std::filesystem::path keyPath;

    SelfSignedCertificate() {
        // The process id in the name keeps test processes that run at the same time from
        // overwriting each other's files.
        dir = std::filesystem::temp_directory_path() / ("agency-tls-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        certPath = dir / "cert.pem";
        keyPath = dir / "key.pem";
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        // Versions are stored counting from zero, so 2 means X.509 version 3, the one that allows
        // extensions such as the alternative name added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Validity begins a minute in the past and ends an hour ahead, so the certificate is
        // already valid when the server first presents it.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Using the subject as the issuer makes the certificate self-signed, which is why the same
        // file can later serve as the trusted authority.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // A host given as an IP address is matched against address entries, so the loopback
        // address is listed as one and not as a DNS name.
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
        X509_add_ext(cert, san, -1);
        // Adding the extension stored a copy, so this one still has to be freed here.
        X509_EXTENSION_free(san);
        // Signing comes last because the signature covers every field set above; a later change
        // would make it invalid.
        X509_sign(cert, key, EVP_sha256());
        FILE* f = std::fopen(certPath.c_str(), "w");
        PEM_write_X509(f, cert);
        std::fclose(f);
        f = std::fopen(keyPath.c_str(), "w");
        // Without a cipher the key is written unencrypted, so the server can load it without a
        // password.
        PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(f);
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    // Removes the directory with both files, so the object has to outlive whatever still reads
    // them.
    ~SelfSignedCertificate() { std::filesystem::remove_all(dir); }
};

TEST(HttpClientTls, PeerIsVerified) {
    SelfSignedCertificate certificate;
    // The certificate is declared first and is therefore destroyed after the server that was given
    // its paths.
    LoopbackHttpServer server(std::make_unique<httplib::SSLServer>(certificate.certPath.c_str(), certificate.keyPath.c_str()));
    server.Server().Get("/secure", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.Start();
    const std::string url = server.Base("https") + "/secure";

    // Unknown issuer: refused.
    HttpClient strict;
    auto refused = strict.Send(Spec(HttpMethod::Get, url));
    ASSERT_TRUE(Finish(strict, refused));
    EXPECT_EQ(refused->Status(), HttpStatus::ConnectionError);
    EXPECT_NE(refused->Error().find("certificate"), std::string::npos) << refused->Error();

    // The same server once its certificate is trusted: the exchange itself works.
    HttpClientOptions trustIt;
    // A self-signed certificate is its own issuer, so this one file is a complete bundle for the
    // check.
    trustIt.caBundlePath = certificate.certPath.string();
    HttpClient trusting(trustIt);
    auto accepted = trusting.Send(Spec(HttpMethod::Get, url));
    ASSERT_TRUE(Finish(trusting, accepted));
    EXPECT_EQ(accepted->Status(), HttpStatus::Succeed) << accepted->Error();
    EXPECT_EQ(accepted->ResponseText(), "ok");

    // Trusted issuer but the wrong name: refused.
    auto wrongName = trusting.Send(Spec(HttpMethod::Get, "https://localhost:" + std::to_string(server.Port()) + "/secure"));
    ASSERT_TRUE(Finish(trusting, wrongName));
    EXPECT_EQ(wrongName->Status(), HttpStatus::ConnectionError);
}

}  // namespace
}  // namespace QXGame::Platform
