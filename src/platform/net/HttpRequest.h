#pragma once
// One HTTP exchange as the game sees it: what was asked, how it ended, and the main-thread
// handlers that run when it ends. Shared by the real client and the fakes tests install.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QXGame::Platform {

class IHttpClient;

enum class HttpMethod { Get, Post, Put };

const char* HttpMethodName(HttpMethod method);

// How an exchange ended. The numbers are part of the game's contract with its request layer.
enum class HttpStatus : int32_t {
    None = 0,
    InProgress = 1,
    Succeed = 2,
    ConnectionError = 3,  // no answer: refused, timed out, TLS failure, aborted
    ProtocolError = 4,    // the server answered with a status other than 2xx (redirects are not followed)
    DataProcessingError = 5,  // an answer arrived but could not be taken in
};

// Request headers in the order they go on the wire.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

using HttpRequestId = uint64_t;

struct HttpRequestSpec {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    HttpHeaders headers;
    std::string body;  // sent for POST and PUT (an empty body is sent as a zero-length body)
    int32_t timeoutSeconds = 0;  // whole exchange; 0 keeps the client's default
    // Answers longer than this end as DataProcessingError; unset keeps the client's default.
    std::optional<int64_t> maxResponseBytes;
};

class HttpRequest {
public:
    using CompletionHandler = std::function<void(HttpRequest&)>;

    HttpRequest(IHttpClient* owner, HttpRequestId id, HttpMethod method, std::string url);
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    HttpRequestId Id() const { return _id; }
    HttpMethod Method() const { return _method; }
    const std::string& Url() const { return _url; }
    HttpStatus Status() const { return _status; }
    bool IsDone() const;
    int64_t ResponseCode() const { return _responseCode; }
    const std::string& Error() const { return _error; }
    const std::string& ResponseText() const { return _responseText; }

    // Runs `handler` on the main thread when the exchange ends; at once, inside this call, when
    // it has already ended. Handlers run in the order they were attached.
    void OnCompleted(CompletionHandler handler);

    // Lets go of the exchange: its handlers are dropped and, when it is still running, the
    // client aborts it. Reading the outcome afterwards stays valid.
    void Release();

    // For client implementations only.
    void MarkInProgress();
    // Records the outcome and runs the handlers (each once; they are let go of afterwards, so a
    // handler that captured the request handle does not keep it alive).
    void Finish(HttpStatus status, int64_t responseCode, std::string responseText, std::string error);
    // Records the outcome without running any handler (the client is going away).
    void Abandon(std::string error);

private:
    IHttpClient* _owner;
    HttpRequestId _id;
    HttpMethod _method;
    std::string _url;
    HttpStatus _status = HttpStatus::None;
    int64_t _responseCode = 0;
    std::string _error;
    std::string _responseText;
    std::vector<CompletionHandler> _handlers;
};

using HttpRequestHandle = std::shared_ptr<HttpRequest>;

}  // namespace QXGame::Platform
