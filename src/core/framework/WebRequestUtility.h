#pragma once
// One HTTP exchange with a JSON body as one call with two callbacks. The request goes out
// through the current platform HTTP client; when it ends, the answer is read as JSON into the
// caller's record and handed to `success`, or the failure is logged and `failure` runs.
//
// Records are plain structs that list their public fields with nlohmann-json's macro:
//
//   struct RankReply { int32_t rank = 0; std::string name; };
//   NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(RankReply, rank, name)
//
// (the _WITH_DEFAULT form reads fields by name and leaves absent ones at their defaults).
// A record with no public fields needs no declaration: it is written as "{}" and any JSON
// object reads into it. Use WebRequestRawBody to send a body text as it is, or nullptr to
// send an empty body.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/net/HttpRequest.h"

namespace QXGame {

// Callers may pass it along with a request; it carries nothing and nothing reads it.
struct WebRequestCustomData {};

// A request body sent verbatim instead of being written as JSON.
struct WebRequestRawBody {
    std::string text;
};

namespace WebRequestDetail {

template <class T>
inline constexpr bool kWritable = std::is_constructible_v<nlohmann::json, const T&>;

template <class T>
inline constexpr bool kReadable = requires(const nlohmann::json& j) { j.template get<T>(); };

template <class Body>
std::string WriteBody(const Body& body) {
    if constexpr (std::is_same_v<Body, std::nullptr_t>) {
        return {};
    } else if constexpr (std::is_same_v<Body, WebRequestRawBody>) {
        return body.text;
    } else if constexpr (kWritable<Body>) {
        return nlohmann::json(body).dump();
    } else {
        static_assert(std::is_empty_v<Body>,
                      "declare the record's fields with NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT");
        return "{}";
    }
}

// The record read from `text`, or nothing with `error` saying why.
template <class T>
std::optional<T> ReadRecord(const std::string& text, std::string& error) {
    try {
        nlohmann::json json = nlohmann::json::parse(text);
        if constexpr (kReadable<T>) {
            return json.template get<T>();
        } else {
            static_assert(std::is_empty_v<T> && std::is_default_constructible_v<T>,
                          "declare the record's fields with NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT");
            if (!json.is_object()) {
                error = "Response is not a JSON object";
                return std::nullopt;
            }
            return T{};
        }
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's own text quotes what it last read, which may be a token: say where only.
        error = "Response is not JSON (syntax error at byte " + std::to_string(e.byte) + ")";
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

Platform::HttpRequestHandle Send(Platform::HttpMethod method, const std::string& url, std::string body,
                                 int32_t timeout, const Platform::HttpHeaders& headers);

void LogFailure(const Platform::HttpRequest& request, const std::string& responseText, const std::string& error);

}  // namespace WebRequestDetail

class WebRequestUtility {
public:
    template <class T>
    using Success = std::function<void(T)>;
    using Failure = std::function<void()>;

    template <class T>
    static Platform::HttpRequestHandle Get(const std::string& url, Success<T> success = {}, Failure failure = {},
                                           int32_t timeout = 0, const Platform::HttpHeaders& headers = {},
                                           const WebRequestCustomData& customData = {}) {
        (void)customData;
        auto request = WebRequestDetail::Send(Platform::HttpMethod::Get, url, {}, timeout, headers);
        return Attach<T>(std::move(request), std::move(success), std::move(failure));
    }

    template <class T, class Body>
    static Platform::HttpRequestHandle Post(const std::string& url, const Body& body, Success<T> success = {},
                                            Failure failure = {}, int32_t timeout = 0,
                                            const Platform::HttpHeaders& headers = {},
                                            const WebRequestCustomData& customData = {}) {
        (void)customData;
        auto request = WebRequestDetail::Send(Platform::HttpMethod::Post, url, WebRequestDetail::WriteBody(body),
                                              timeout, headers);
        return Attach<T>(std::move(request), std::move(success), std::move(failure));
    }

    template <class T, class Body>
    static Platform::HttpRequestHandle Put(const std::string& url, const Body& body, Success<T> success = {},
                                           Failure failure = {}, int32_t timeout = 0,
                                           const Platform::HttpHeaders& headers = {},
                                           const WebRequestCustomData& customData = {}) {
        (void)customData;
        auto request = WebRequestDetail::Send(Platform::HttpMethod::Put, url, WebRequestDetail::WriteBody(body),
                                              timeout, headers);
        return Attach<T>(std::move(request), std::move(success), std::move(failure));
    }

    // The completion step; the request calls it when the exchange ends, and it may be called
    // directly. An answer that arrived but does not read as T is a failure like any other: it
    // is logged with the parse error and `failure` runs.
    template <class T>
    static void CompletedEvent(const Platform::HttpRequestHandle& request, const std::string& responseText,
                               const Success<T>& success, const Failure& failure) {
        switch (request->Status()) {
            case Platform::HttpStatus::Succeed: {
                std::string error;
                std::optional<T> record = WebRequestDetail::ReadRecord<T>(responseText, error);
                if (record) {
                    if (success) success(std::move(*record));
                } else {
                    WebRequestDetail::LogFailure(*request, responseText, error);
                    if (failure) failure();
                }
                break;
            }
            case Platform::HttpStatus::ConnectionError:
            case Platform::HttpStatus::ProtocolError:
            case Platform::HttpStatus::DataProcessingError:
                WebRequestDetail::LogFailure(*request, responseText, request->Error());
                if (failure) failure();
                break;
            default:
                break;
        }
        request->Release();
    }

private:
    template <class T>
    static Platform::HttpRequestHandle Attach(Platform::HttpRequestHandle request, Success<T> success,
                                              Failure failure) {
        // The step holds the request weakly: the client keeps it alive until it has ended, and a
        // strong capture would keep every finished request alive through its own handler.
        std::weak_ptr<Platform::HttpRequest> weak = request;
        request->OnCompleted([weak, success = std::move(success), failure = std::move(failure)](Platform::HttpRequest&) {
            if (auto self = weak.lock()) CompletedEvent<T>(self, self->ResponseText(), success, failure);
        });
        return request;
    }
};

}  // namespace QXGame
