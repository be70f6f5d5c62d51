// The team-chat webhook: the message bytes, the error title, the address rules, and a real
// POST to a loopback server.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/framework/GameEntry.h"
#include "platform/kernel/Log.h"
#include "platform/kernel/TextEncoding.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpTestServer.h"
#include "platform_services/DeploymentSettings.h"
#include "platform_services/chat/ChatRobotTool.h"
#include "support/HostFixture.h"

namespace QXGame::Testing {
namespace {

// Checks what the chat webhook sends and where it may send it. The first tests look at the built
// message and at the address check alone; the later ones go through SendArchivingMessage, which
// takes its target from the installed deployment settings. Requests leave through the global
// GameEntry::WebRequest pointer, so a test that posts must point it at its own client first. In
// the full round trip the frame loop drives the client while the loopback server answers on
// another thread.
class ChatRobotToolTest : public HostFixture {
protected:
    // The clients are locals of the test bodies and are already destroyed when this runs, so the
    // global pointer has to be cleared before the next test can follow it.
    void TearDown() override {
        DeploymentSettings::Reset();
        GameEntry::WebRequest = nullptr;
        HostFixture::TearDown();
    }
    // Replaces the two webhook addresses in an otherwise complete settings object, so the other
    // settings stay as the factory made them.
    void Webhooks(std::string archive, std::string error) {
        DeploymentSettings d = DeploymentSettings::StandIn();
        d.webhookArchive = std::move(archive);
        d.webhookError = std::move(error);
        DeploymentSettings::Install(d);
    }
};

TEST_F(ChatRobotToolTest, TheMessageIsACompactPostWithTheTextInBase64) {
    const std::string archive = R"({"UserProxy_Key":{"name":"Zoë 星"}})";
    // Comparing the whole string, not parsed JSON, also pins the key order and the absence of
    // whitespace.
    const std::string expected =
        R"({"msg_type":"post","content":{"post":{"zh_cn":{"title":"","content":[[{"tag":"text","text":")" +
        Platform::Base64Encode(archive) + R"("}]]}}}})";
    EXPECT_EQ(ChatRobotTool::BuildMessage("", archive), expected);
    // Seven input bytes split into 3, 3 and 1; the lone last byte becomes two characters, "fQ",
    // and is filled up with "==".
    EXPECT_EQ(Platform::Base64Encode("{\"a\":1}"), "eyJhIjoxfQ==") << "standard alphabet with padding";
    const auto doc = nlohmann::json::parse(ChatRobotTool::BuildMessage("t", archive));
    const std::string body = doc["content"]["post"]["zh_cn"]["content"][0][0]["text"];
    EXPECT_EQ(Platform::Base64Decode(body), archive) << "decoding gives the archive back exactly";
    EXPECT_EQ(nlohmann::json::parse(ChatRobotTool::BuildMessage("", ""))["content"]["post"]["zh_cn"]["content"][0][0]["text"], "");
    EXPECT_EQ(ChatRobotTool::ErrorTitle(), std::string(ChatRobotTool::kErrorTitlePrefix) + " ")
        << "no operating-system user name in the title";
}

TEST_F(ChatRobotToolTest, OnlyHttpsOrLoopbackAddressesArePostedTo) {
    Platform::ScopedLogCapture log;
    struct Case {
        const char* url;
        bool posted;
    };
    // This client is not attached to the host and no frames are stepped, so the test sees whether
    // an address is accepted, not whether anything is delivered.
    Platform::HttpClient client;
    GameEntry::WebRequest = &client;
    // The https host uses the reserved .invalid domain: it passes on its scheme, although the name
    // can't resolve.
    for (const Case& c : {Case{"", false}, Case{"http://chat.example.com/hook/abc", false},
                          Case{"ftp://chat.example.com/x", false}, Case{"https://chat.example.invalid/hook/1", true}}) {
        EXPECT_EQ(ChatRobotTool::PostRobotMessage("{}", c.url), c.posted) << c.url;
    }
    // "chat.example" is common to the hosts of all the non-empty cases, so one search covers
    // refused and accepted addresses alike.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("chat.example"), std::string::npos) << "addresses stay out of the log";
    // The accepted https case leaves a request behind, which is dropped before the client goes out
    // of scope.
    client.Cancel(0);
}

TEST_F(ChatRobotToolTest, WithoutAWebhookTheExportIsOnlyLogged) {
    Webhooks("", "");
    Platform::ScopedLogCapture log;
    ChatRobotTool::SendArchivingMessage("{}");
    EXPECT_TRUE(log.Contains("no archive webhook is set; the archive was only copied to the clipboard"));
}

TEST_F(ChatRobotToolTest, TheArchiveIsPostedToTheLoopbackWebhook) {
    LoopbackHttpServer server;
    std::mutex m;
    std::string body, contentType, method, path;
    server.Server().Post(R"(/open-apis/bot/v2/hook/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
        // The handler runs on a server thread, so the captured strings are shared with the test
        // body and need the lock.
        std::lock_guard<std::mutex> lock(m);
        body = req.body;
        contentType = req.get_header_value("Content-Type");
        method = req.method;
        path = req.path;
        res.set_content(R"({"code":0})", "application/json");
    });
    server.Start();
    Platform::HttpClient client;
    // Attaching to the host lets StepFrames move the request along; without it the wait below
    // would run to its deadline.
    client.AttachTo(GetHost());
    GameEntry::WebRequest = &client;
    const std::string token = "0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d";
    Webhooks(server.Url("/open-apis/bot/v2/hook/" + token), "");
    Platform::ScopedLogCapture log;
    const std::string archive = R"({"k":"v ü"})";
    ChatRobotTool::SendArchivingMessage(archive);
    // Bounds the wait to ten seconds, so a lost reply fails the test and doesn't hang it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!log.Contains("Response: ") && std::chrono::steady_clock::now() < deadline) {
        StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(log.Contains("Response: "));
    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(method, "POST");
    EXPECT_EQ(path, "/open-apis/bot/v2/hook/" + token);
    EXPECT_EQ(contentType, "application/json");
    // The message layout is pinned by the first test; here it matters that the same bytes arrive,
    // with an empty title.
    EXPECT_EQ(body, ChatRobotTool::BuildMessage("", archive));
    EXPECT_TRUE(log.Contains(R"(Response: {"code":0})"));
    // The host belongs to the fixture and outlives this local client, so the link is cut before
    // the client is destroyed.
    client.Detach();
}

}  // namespace
}  // namespace QXGame::Testing
