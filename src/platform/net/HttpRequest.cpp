/*
 * Keeps the state of one HTTP exchange from creation to its single outcome. A client marks it
 * running and later ends it through Finish, which runs the attached handlers, or Abandon, which
 * drops them. Release works from the other side, dropping handlers and asking the owning client to
 * cancel.
 */
#include "platform/net/HttpRequest.h"

#include "platform/net/HttpClient.h"

namespace QXGame::Platform {

const char* HttpMethodName(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get: return "GET";
        case HttpMethod::Post: return "POST";
        case HttpMethod::Put: return "PUT";
    }
    return "GET";
}

HttpRequest::HttpRequest(IHttpClient* owner, HttpRequestId id, HttpMethod method, std::string url)
    : _owner(owner), _id(id), _method(method), _url(std::move(url)) {}

bool HttpRequest::IsDone() const {
    return _status != HttpStatus::None && _status != HttpStatus::InProgress;
}

void HttpRequest::OnCompleted(CompletionHandler handler) {
    if (!handler) return;
    if (IsDone()) {
        handler(*this);
        return;
    }
    _handlers.push_back(std::move(handler));
}

void HttpRequest::Release() {
    // Handlers go first, so a Finish caused by the Cancel below finds none to run.
    _handlers.clear();
    if (!IsDone() && _owner != nullptr) {
        // Cancel ends the exchange; with no handlers left nobody hears about it.
        _owner->Cancel(_id);
    }
}

void HttpRequest::MarkInProgress() {
    if (!IsDone()) _status = HttpStatus::InProgress;
}

void HttpRequest::Finish(HttpStatus status, int64_t responseCode, std::string responseText, std::string error) {
    // The first outcome stands; a later Finish changes nothing and runs nothing.
    if (IsDone()) return;
    _status = status;
    _responseCode = responseCode;
    _responseText = std::move(responseText);
    _error = std::move(error);
    // Once ended, the exchange no longer reaches for its client, which may be destroyed before the
    // handle.
    _owner = nullptr;
    // A handler may attach another handler or drop the last outside handle; work on our own list.
    auto handlers = std::move(_handlers);
    _handlers.clear();
    for (auto& handler : handlers) handler(*this);
}

void HttpRequest::Abandon(std::string error) {
    _handlers.clear();
    if (IsDone()) return;
    _status = HttpStatus::ConnectionError;
    _error = std::move(error);
    _owner = nullptr;
}

}  // namespace QXGame::Platform
