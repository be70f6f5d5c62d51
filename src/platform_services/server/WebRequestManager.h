#pragma once
// The game's one client of its own game server: JSON over HTTPS to one base address. A device
// makes itself known with an activation that returns a token; every later call carries that
// token as the raw "Authorization" header. Calls made before the device is activated activate
// first and go out when the token is in; a failed activation drops the call that waited for it.
//
// Tokens are kept per base address (staging and production are different servers, and one
// must never see the other's token) and only in memory: each launch activates again. Only
// https addresses are spoken to, or plain http on this machine (the loopback game server).
// Every call has a finite time limit; a time-out, an error status, an answer that is not an
// envelope, or an envelope without `data` of the expected type is a failure: logged (tokens and
// the "Authorization" value never reach the log) and the caller's callback does not run.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/framework/WebRequestUtility.h"
#include "business/TimeLimitActivityModel.h"
#include "platform_services/server/GameServerRecords.h"
#include "tables/Constant.h"

namespace QXGame {

class WebRequestManager {
public:
    using Action = std::function<void()>;
    template <class T>
    using Success = std::function<void(T)>;

    // Seconds a call may take from start to answer.
    static constexpr std::int32_t kDefaultTimeoutSeconds = 10;

    static Platform::HttpRequestHandle Activation(Action successAction = {});
    // The current base address holds a token.
    static bool IsActivated();

    static Platform::HttpRequestHandle StartActivity(std::int32_t activityType);
    // `failAction` (optional) runs when no list comes: the activation or the call failed.
    static Platform::HttpRequestHandle GetRankItemData(std::int32_t activityType, RankType rankType,
                                                       Success<std::vector<RankItemData>> successAction,
                                                       Action failAction = {});
    // `successAction` (optional) runs once the server has taken the amount.
    static Platform::HttpRequestHandle SubmitRankData(std::int32_t activityType, std::int64_t totalAmount,
                                                      Action successAction = {});
    static Platform::HttpRequestHandle Reset();

    // Adds or overwrites a shared header. "Authorization" sets the current base address's token.
    static void AddHeader(const std::string& key, const std::string& value);
    // The headers a call to `baseURL` sends, in order.
    static Platform::HttpHeaders HeadersFor(const std::string& baseURL);

    // The address calls go to: the override when one is set, else the build's staging or
    // production address by the developer switch. Read afresh for every call.
    static std::string BaseURL();
    // Points every call at another server (`agency --game-server URL`); empty clears it.
    static void SetBaseURLOverride(std::string url);
    static void SetTimeoutSeconds(std::int32_t seconds);
    static std::int32_t TimeoutSeconds();
    // Forgets every token and header (a fresh launch; tests).
    static void ResetForTests();

    // Generic calls: `path` is appended to the base address; the answer is read as the envelope
    // and its `data` handed on. The shared headers are sent; `headers` is not used.
    template <class T>
    static Platform::HttpRequestHandle Get(const std::string& path, Success<T> successAction = {},
                                           WebRequestUtility::Failure failAction = {}, std::int32_t timeout = 0,
                                           const Platform::HttpHeaders& headers = {},
                                           const WebRequestCustomData& customData = {}) {
        (void)headers;
        return GetAt<T>(BaseURL(), path, std::move(successAction), std::move(failAction), timeout, customData);
    }
    template <class T>
    static Platform::HttpRequestHandle GetAt(const std::string& base, const std::string& path, Success<T> successAction,
                                             WebRequestUtility::Failure failAction, std::int32_t timeout,
                                             const WebRequestCustomData& customData = {}) {
        if (!CheckBase(base)) return nullptr;
        return WebRequestUtility::Get<GameServer::BaseModel<T>>(base + path, Unwrap(std::move(successAction)),
                                                               std::move(failAction), Timeout(timeout),
                                                               HeadersFor(base), customData);
    }
    template <class T, class Body>
    static Platform::HttpRequestHandle Post(const std::string& path, const Body& requestBody,
                                            Success<T> successAction = {}, WebRequestUtility::Failure failAction = {},
                                            std::int32_t timeout = 0, const Platform::HttpHeaders& headers = {},
                                            const WebRequestCustomData& customData = {}) {
        (void)headers;
        return PostAt<T>(BaseURL(), path, requestBody, std::move(successAction), std::move(failAction), timeout,
                        customData);
    }
    template <class T, class Body>
    static Platform::HttpRequestHandle PostAt(const std::string& base, const std::string& path, const Body& requestBody,
                                            Success<T> successAction, WebRequestUtility::Failure failAction,
                                            std::int32_t timeout, const WebRequestCustomData& customData = {}) {
        if (!CheckBase(base)) return nullptr;
        return WebRequestUtility::Post<GameServer::BaseModel<T>>(base + path, requestBody,
                                                                Unwrap(std::move(successAction)),
                                                                std::move(failAction), Timeout(timeout),
                                                                HeadersFor(base), customData);
    }
    template <class T, class Body>
    static Platform::HttpRequestHandle Put(const std::string& path, const Body& requestBody,
                                           Success<T> successAction = {}, WebRequestUtility::Failure failAction = {},
                                           std::int32_t timeout = 0, const Platform::HttpHeaders& headers = {},
                                           const WebRequestCustomData& customData = {}) {
        (void)headers;
        return PutAt<T>(BaseURL(), path, requestBody, std::move(successAction), std::move(failAction), timeout,
                        customData);
    }
    template <class T, class Body>
    static Platform::HttpRequestHandle PutAt(const std::string& base, const std::string& path, const Body& requestBody,
                                            Success<T> successAction, WebRequestUtility::Failure failAction,
                                            std::int32_t timeout, const WebRequestCustomData& customData = {}) {
        if (!CheckBase(base)) return nullptr;
        return WebRequestUtility::Put<GameServer::BaseModel<T>>(base + path, requestBody,
                                                               Unwrap(std::move(successAction)),
                                                               std::move(failAction), Timeout(timeout),
                                                               HeadersFor(base), customData);
    }

    // The paths of the calls, filled.
    static std::string StartActivityPath(std::int32_t activityType);
    static std::string GetRankDataPath(std::int32_t activityType, RankType rankType);
    static std::string SubmitRankDataPath(std::int32_t activityType, std::int64_t totalAmount);
    static const char* RankTypeName(RankType rankType);

private:
    template <class T>
    static WebRequestUtility::Success<GameServer::BaseModel<T>> Unwrap(Success<T> success) {
        if (!success) return {};
        return [success = std::move(success)](GameServer::BaseModel<T> model) { success(std::move(model.data)); };
    }
    // False (and logged) for an address the game must not speak to.
    static bool CheckBase(const std::string& base);
    // A caller's 0 ("none") still gets the finite limit.
    static std::int32_t Timeout(std::int32_t timeout) { return timeout > 0 ? timeout : TimeoutSeconds(); }
    // Sends `send` to the current base address once it holds a token, activating first when
    // needed; the call goes to the address that was activated even if the switch moves meanwhile.
    static Platform::HttpRequestHandle WhenActivated(
        std::function<Platform::HttpRequestHandle(const std::string& base)> send, Action failAction = {});
    static Platform::HttpRequestHandle ActivationAt(const std::string& base, Action successAction,
                                                    Action failAction = {});
};

}  // namespace QXGame
