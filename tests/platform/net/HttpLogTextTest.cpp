// What of an HTTP exchange may reach the log: credentials masked wherever they stand, long
// answers cut with a note of their length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/HttpLogText.h"

namespace QXGame::Platform {
namespace {

struct Case {
    std::string in;
    std::string out;
};

TEST(HttpLogTextTest, SecretMembersFieldsAndHeadersAreMasked) {
    const std::vector<Case> cases = {
        {R"({"access_token":"abc123","name":"Mia"})", R"({"access_token":"***","name":"Mia"})"},
        {R"({"Token" : 12345, "rank": 3})", R"({"Token" : ***, "rank": 3})"},
        {R"({"password":"a\"b,c","level":1})", R"({"password":"***","level":1})"},
        {R"({"data":{"sessionId":"s-1"},"refresh_token":null})", R"({"data":{"sessionId":"***"},"refresh_token":***})"},
        {"Authorization: Bearer abc.def\r\nHost: x", "Authorization: ***\r\nHost: x"},
        {"authorization=Basic%20abc&page=2", "authorization=***&page=2"},
        {"token=abc def", "token=*** def"},
        {"<p>secret='s3'</p>", "<p>secret='***'</p>"},
        {R"({"api_key": "k", "Set-Cookie": "c=1"})", R"({"api_key": "***", "Set-Cookie": "***"})"},
        // Any name with a secret word in it counts, inside a value too: masking too much is
        // harmless in a log. Other names and plain text stay.
        {R"({"name":"tokenizer","tokens_left_text":"x"})", R"({"name":"tokenizer","tokens_left_text":"***"})"},
        {R"({"key":"Game.Speed","note":"token: none"})", R"({"key":"Game.Speed","note":"token: ***"})"},
        {"no secrets here: just text", "no secrets here: just text"},
        {R"({"token":"unterminated)", R"({"token":"***)"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(LogSafeText(c.in), c.out);
    }
}

TEST(HttpLogTextTest, LongTextsAreCutAtACharacterWithTheirLength) {
    EXPECT_EQ(LogSafeText(std::string(100, 'a'), 100), std::string(100, 'a'));
    EXPECT_EQ(LogSafeText(std::string(101, 'a'), 100), std::string(100, 'a') + "... [cut: 101 bytes in all]");
    std::string accents;
    for (int i = 0; i < 100; ++i) accents += "\xC3\xA9";  // é, two bytes each
    EXPECT_EQ(LogSafeText(accents, 101), accents.substr(0, 100) + "... [cut: 200 bytes in all]");
    // A secret at the cut is masked, never half shown.
    const std::string head(90, 'x');
    const std::string cut = LogSafeText(head + R"("token":"0123456789abcdef")", 100);
    EXPECT_EQ(cut.find("0123"), std::string::npos) << cut;
    EXPECT_NE(cut.find("[cut: "), std::string::npos);
    // Two megabytes of an error page: a few KB in the log.
    const std::string page = R"({"error":"boom","token":"T0KEN",")" + std::string(2 << 20, 'y') + R"(","token":"LAST"})";
    const std::string logged = LogSafeText(page);
    EXPECT_LE(logged.size(), kHttpLogTextBytes + 64);
    EXPECT_EQ(logged.find("T0KEN"), std::string::npos);
    EXPECT_NE(logged.find("[cut: " + std::to_string(page.size()) + " bytes in all]"), std::string::npos);
}

TEST(HttpLogTextTest, UrlsLoseTheirCredentials) {
    const std::vector<Case> cases = {
        {"https://h.example/p?token=abc&v=1", "https://h.example/p?token=***&v=1"},
        {"https://user:pw@h.example/p", "https://***@h.example/p"},
        {"https://h.example/cb#access_token=zz&state=1", "https://h.example/cb#access_token=***&state=1"},
        {"http://127.0.0.1:8080/rank?page=2&Session=s", "http://127.0.0.1:8080/rank?page=2&Session=***"},
        {"https://h.example/a/b", "https://h.example/a/b"},
        {"https://h.example?sig=1", "https://h.example?sig=***"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(LogSafeUrl(c.in), c.out);
    }
    const std::string longUrl = "https://h.example/" + std::string(5000, 'p');
    EXPECT_EQ(LogSafeUrl(longUrl), longUrl.substr(0, kHttpLogUrlBytes) + "... [cut: 5018 bytes in all]");
}

}  // namespace
}  // namespace QXGame::Platform
