/*
 * Wraps a text in a chat bot's JSON post and sends it over HTTP. The two senders differ in webhook
 * and title; both go through BuildMessage and then PostRobotMessage, which starts the request and
 * leaves a scheduled task to log the outcome and release it. ErrorTool is separate: it holds one
 * log subscription, tracked by a token where 0 means none.
 */
#include "platform_services/chat/ChatRobotTool.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/kernel/TextEncoding.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpUrlRules.h"
#include "platform_services/DeploymentSettings.h"

namespace QXGame {

// Ordered objects keep the members in insertion order. The content is a list of lines, each a list
// of elements, hence the doubled array: the text "Hi" goes out as
// [[{"tag":"text","text":"SGk="}]].
std::string ChatRobotTool::BuildMessage(std::string_view title, std::string_view text) {
    nlohmann::ordered_json element = nlohmann::ordered_json::object();
    element["tag"] = "text";
    element["text"] = Platform::Base64Encode(text);
    nlohmann::ordered_json locale = nlohmann::ordered_json::object();
    locale["title"] = std::string(title);
    locale["content"] = nlohmann::ordered_json::array({nlohmann::ordered_json::array({element})});
    nlohmann::ordered_json post = nlohmann::ordered_json::object();
    post["zh_cn"] = std::move(locale);
    nlohmann::ordered_json content = nlohmann::ordered_json::object();
    content["post"] = std::move(post);
    nlohmann::ordered_json message = nlohmann::ordered_json::object();
    message["msg_type"] = "post";
    message["content"] = std::move(content);
    // Broken UTF-8 in the title becomes replacement characters; the default handler would throw
    // here. The text is already Base64 and cannot cause this.
    return message.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The prefix constant itself ends in a blank, so the title ends in two.
std::string ChatRobotTool::ErrorTitle() { return std::string(kErrorTitlePrefix) + " "; }

void ChatRobotTool::SendArchivingMessage(const std::string& text) {
    const std::string& url = DeploymentSettings::Current().webhookArchive;
    // Checked here although PostRobotMessage refuses an empty address too, because that refusal is
    // silent.
    if (url.empty()) {
        Platform::EngineLog::Info("ChatRobotTool: no archive webhook is set; the archive was only copied to the clipboard");
        return;
    }
    PostRobotMessage(BuildMessage("", text), url);
}

void ChatRobotTool::SendErrorMessage(const std::string& text) {
    const std::string& url = DeploymentSettings::Current().webhookError;
    if (url.empty()) {
        Platform::EngineLog::Info("ChatRobotTool: no error webhook is set; the report was not posted");
        return;
    }
    PostRobotMessage(BuildMessage(ErrorTitle(), text), url);
}

bool ChatRobotTool::PostRobotMessage(const std::string& content, const std::string& url) {
    if (url.empty()) return false;
    if (!Platform::IsHttpsOrLoopbackUrl(url)) {
        Platform::EngineLog::Error("ChatRobotTool: the webhook address is not https; nothing posted");
        return false;
    }
    Platform::IHttpClient* client = GameEntry::WebRequest ? GameEntry::WebRequest : Platform::IHttpClient::Current();
    Platform::Host* host = Platform::Host::Current();
    // Both are needed before sending: without the scheduler nothing would poll the request or
    // release it.
    if (!client || !host) {
        Platform::EngineLog::Error("ChatRobotTool: no HTTP client; nothing posted");
        return false;
    }
    Platform::HttpRequestSpec spec;
    spec.method = Platform::HttpMethod::Post;
    spec.url = url;
    spec.headers = {{"Content-Type", "application/json"}};
    spec.body = content;
    Platform::HttpRequestHandle request = client->Send(std::move(spec));
    // Checked once a frame until done; the line logged names the outcome, never the address.
    host->Scheduler().Start([request]() -> Platform::Routine {
        while (!request->IsDone()) co_yield Platform::Wait::NextFrame();
        if (request->Status() == Platform::HttpStatus::Succeed)
            Platform::EngineLog::Info("Response: " + request->ResponseText());
        else
            Platform::EngineLog::Error("Error: " + request->Error());
        request->Release();
    });
    // True means the request was started, not that it was delivered.
    return true;
}

void ErrorTool::Init() {
    // A second subscription would overwrite the token, and Destroy could then no longer remove the
    // first.
    if (_token != 0) return;
    // The handler does nothing with what it receives: reports are sent only on request.
    _token = Platform::EngineLog::Subscribe([](Platform::LogLevel, std::string_view) {});
}

void ErrorTool::Destroy() {
    if (_token == 0) return;
    Platform::EngineLog::Unsubscribe(_token);
    // Lets a later Init subscribe again and turns a repeated Destroy into a no-op.
    _token = 0;
}

}  // namespace QXGame
