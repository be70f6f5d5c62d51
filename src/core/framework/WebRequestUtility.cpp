#include "core/framework/WebRequestUtility.h"

#include <fmt/format.h>

#include "platform/net/HttpClient.h"
#include "platform/net/HttpLogText.h"
#include "platform/kernel/Log.h"

namespace QXGame::WebRequestDetail {

Platform::HttpRequestHandle Send(Platform::HttpMethod method, const std::string& url, std::string body,
                                 int32_t timeout, const Platform::HttpHeaders& headers) {
    Platform::IHttpClient* client = Platform::IHttpClient::Current();
    if (client == nullptr) {
        // Still one outcome through the usual path: the completion step sees it at once.
        auto request = std::make_shared<Platform::HttpRequest>(nullptr, 0, method, url);
        request->Finish(Platform::HttpStatus::ConnectionError, 0, {}, "No HTTP client");
        return request;
    }
    Platform::HttpRequestSpec spec;
    spec.method = method;
    spec.url = url;
    spec.headers = headers;
    spec.body = std::move(body);
    spec.timeoutSeconds = timeout;
    return client->Send(std::move(spec));
}

void LogFailure(const Platform::HttpRequest& request, const std::string& responseText, const std::string& error) {
    // One failed answer must not make a megabyte log line, nor put the player's token in it.
    Platform::EngineLog::Error(fmt::format("URL:{0}\nResponse:{1}\nCode:{2}\nError:{3}", Platform::LogSafeUrl(request.Url()),
                                           Platform::LogSafeText(responseText), request.ResponseCode(),
                                           Platform::LogSafeText(error)));
}

}  // namespace QXGame::WebRequestDetail
