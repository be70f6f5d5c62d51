/*
 * Keeps the headers, tokens, address override and time limit in one process-wide state and sends
 * the game server calls from it. A game call builds its path and goes through WhenActivated, which
 * sends it directly if the current address has a token and otherwise runs an activation first. The
 * activation stores its token under the address it was sent to, and HeadersFor picks that token
 * when the waiting call is built. The address is read once per game call and handed along, so
 * activation and call go to the same server.
 */
#include "platform_services/server/WebRequestManager.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/net/HttpLogText.h"
#include "platform/net/HttpUrlRules.h"

namespace QXGame {

namespace {

constexpr std::string_view kAuthorization = "Authorization";

struct ClientState {
    // Shared headers in the order they were first set; "Authorization" holds its place here and
    // takes its value from the token of the address a call goes to.
    Platform::HttpHeaders shared{{"Content-Type", "application/json"}};
    std::map<std::string, std::string> tokens;  // base address -> token
    std::string baseOverride;
    std::int32_t timeoutSeconds = WebRequestManager::kDefaultTimeoutSeconds;
};

ClientState& State() {
    static ClientState state;
    return state;
}

// Overwriting in place keeps a header's position. Names are compared exactly, so callers must use
// one spelling per header.
void SetShared(const std::string& key, const std::string& value) {
    auto& shared = State().shared;
    auto found = std::find_if(shared.begin(), shared.end(), [&](const auto& h) { return h.first == key; });
    if (found != shared.end())
        found->second = value;
    else
        shared.emplace_back(key, value);
}

// The token goes into the map; the shared list only gets an empty entry marking the header's
// place. Without that entry HeadersFor would send no token at all.
void StoreToken(const std::string& base, const std::string& token) {
    State().tokens[base] = token;
    SetShared(std::string(kAuthorization), {});
}

bool HasToken(const std::string& base) { return State().tokens.count(base) != 0; }

std::string FillVersion(std::string version) {
    // Drops only the dots: "1.12.3" becomes "1123".
    version.erase(std::remove(version.begin(), version.end(), '.'), version.end());
    return version;
}

// Without a host the device fields keep their defaults, but the channel is still set.
ActivationRequestBody MakeActivationBody() {
    ActivationRequestBody body;
    if (Platform::Host* host = Platform::Host::Current()) {
        const Platform::DeviceInfo& device = host->Device();
        // No analytics SDK runs headless; its device and distinct ids default to the device id.
        body.deviceId = device.deviceId;
        body.taId = device.deviceId;
        body.deviceModel = device.deviceModel;
        body.deviceType = device.deviceType;
        body.deviceSystem = device.operatingSystem;
        body.deviceMemoryInMB = device.systemMemoryMB;
        body.pkgName = device.applicationIdentifier;
        body.currentVersion = FillVersion(device.applicationVersion);
    }
    body.channel = ActivationRequestBody::GetChannel();
    return body;
}

}  // namespace

std::string ActivationRequestBody::ToJsonText() const {
    // Plain nlohmann::json would sort the members by name; the ordered type keeps the sequence of
    // the assignments below.
    nlohmann::ordered_json j;
    j["avatar"] = avatar;
    j["deviceId"] = deviceId;
    j["taId"] = taId;
    j["deviceModel"] = deviceModel;
    j["deviceType"] = deviceType;
    j["deviceSystem"] = deviceSystem;
    j["deviceMemoryInMB"] = deviceMemoryInMB;
    j["pkgName"] = pkgName;
    j["currentVersion"] = currentVersion;
    j["ip"] = ip;
    j["channel"] = channel;
    j["nickname"] = nickname;
    j["country"] = country;
    j["subscribe"] = subscribe;
    j["os"] = os;
    return j.dump();
}

void from_json(const nlohmann::json& j, ActivationResponseBody& body) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "activation data is not an object", &j);
    const auto token = j.find("token");
    // The tests must run in this order, as get_ref needs a string. Throwing keeps an empty token
    // from reaching StoreToken, after which HasToken would count the address as activated.
    if (token == j.end() || !token->is_string() || token->get_ref<const std::string&>().empty())
        throw nlohmann::json::type_error::create(302, "activation data has no token", &j);
    // The server's record of the device (`user`) is not read.
    body.token = token->get<std::string>();
}

void from_json(const nlohmann::json& j, UnreadData&) {
    if (j.is_null()) throw nlohmann::json::type_error::create(302, "data is null", &j);
}

// ---- addresses, headers, settings ----

std::string WebRequestManager::BaseURL() {
    const std::string& over = State().baseOverride;
    return over.empty() ? Constant::URL::GetBaseURL() : over;
}

// Trailing slashes go because paths are appended to the base and tokens are keyed by its exact
// text: "host" and "host/" would hold separate tokens. A url of only slashes ends up empty and
// clears the override.
void WebRequestManager::SetBaseURLOverride(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    State().baseOverride = std::move(url);
}

// Zero or less becomes 1. The limit is read as a call is made, so calls already sent keep theirs.
void WebRequestManager::SetTimeoutSeconds(std::int32_t seconds) { State().timeoutSeconds = std::max(1, seconds); }
std::int32_t WebRequestManager::TimeoutSeconds() { return State().timeoutSeconds; }

void WebRequestManager::ResetForTests() { State() = ClientState{}; }

bool WebRequestManager::IsActivated() { return HasToken(BaseURL()); }

void WebRequestManager::AddHeader(const std::string& key, const std::string& value) {
    if (key == kAuthorization)
        StoreToken(BaseURL(), value);
    else
        SetShared(key, value);
}

// With Content-Type and Authorization both shared and a token held for server A only, A gets both
// headers and B just Content-Type. A missing token omits the header instead of sending it empty,
// which is how a first activation goes out.
Platform::HttpHeaders WebRequestManager::HeadersFor(const std::string& baseURL) {
    Platform::HttpHeaders out;
    for (const auto& [key, value] : State().shared) {
        if (key != kAuthorization) {
            out.emplace_back(key, value);
        } else if (auto token = State().tokens.find(baseURL); token != State().tokens.end()) {
            out.emplace_back(key, token->second);
        }
    }
    return out;
}

bool WebRequestManager::CheckBase(const std::string& base) {
    // The token and the player's data travel in the clear over plain http: only on this machine.
    if (Platform::IsHttpsOrLoopbackUrl(base)) return true;
    Platform::EngineLog::Error(
        fmt::format("Game server address refused (https only, or http on this machine): {}", Platform::LogSafeUrl(base)));
    return false;
}

// ---- calls ----

Platform::HttpRequestHandle WebRequestManager::ActivationAt(const std::string& base, Action successAction,
                                                            Action failAction) {
    return PutAt<ActivationResponseBody>(
        base, std::string(Constant::URL::Activation), WebRequestRawBody{MakeActivationBody().ToJsonText()},
        [base, successAction = std::move(successAction)](ActivationResponseBody reply) {
            // Stored before the callback runs, because the waiting call builds its headers inside
            // it.
            StoreToken(base, reply.token);
            if (successAction) successAction();
        },
        std::move(failAction), 0);
}

Platform::HttpRequestHandle WebRequestManager::Activation(Action successAction) {
    return ActivationAt(BaseURL(), std::move(successAction));
}

// Returns the call's own handle when a token is held, otherwise the activation's. In the second
// case the later call's handle is discarded, so the caller cannot follow that call.
Platform::HttpRequestHandle WebRequestManager::WhenActivated(
    std::function<Platform::HttpRequestHandle(const std::string& base)> send, Action failAction) {
    const std::string base = BaseURL();
    if (HasToken(base)) return send(base);
    // No de-duplication: each waiting call activates for itself and goes out on its own token.
    auto request = ActivationAt(base, [base, send = std::move(send)] { send(base); }, failAction);
    // A refused address returns null without running a callback. That is why failAction is copied
    // into the activation above, not moved: it is still needed here.
    if (!request && failAction) failAction();  // an address refused: nothing went out
    return request;
}

// The pattern is checked only at run time: its placeholders must fit the arguments, or fmt throws.
std::string WebRequestManager::StartActivityPath(std::int32_t activityType) {
    return fmt::format(fmt::runtime(Constant::URL::StartActivity), activityType);
}

std::string WebRequestManager::GetRankDataPath(std::int32_t activityType, RankType rankType) {
    return fmt::format(fmt::runtime(Constant::URL::GetRankData), activityType, RankTypeName(rankType));
}

std::string WebRequestManager::SubmitRankDataPath(std::int32_t activityType, std::int64_t totalAmount) {
    return fmt::format(fmt::runtime(Constant::URL::SubmitRankData), activityType, totalAmount);
}

const char* WebRequestManager::RankTypeName(RankType rankType) {
    switch (rankType) {
        case RankType::DAILY: return "DAILY";
        case RankType::GROUP: return "GROUP";
        case RankType::OVERALL: return "OVERALL";
        case RankType::None: break;
    }
    return "None";
}

Platform::HttpRequestHandle WebRequestManager::StartActivity(std::int32_t activityType) {
    std::string path = StartActivityPath(activityType);
    return WhenActivated([path](const std::string& base) {
        return PostAt<UnreadData>(base, path, nullptr, {}, {}, 0);
    });
}

Platform::HttpRequestHandle WebRequestManager::GetRankItemData(std::int32_t activityType, RankType rankType,
                                                               Success<std::vector<RankItemData>> successAction,
                                                               Action failAction) {
    std::string path = GetRankDataPath(activityType, rankType);
    // failAction is copied both into the lambda, for the list call, and into WhenActivated, for
    // the activation. If the activation fails, the lambda never runs, so the two uses do not
    // overlap.
    return WhenActivated(
        [path, successAction = std::move(successAction), failAction](const std::string& base) {
            auto request = GetAt<std::vector<RankItemData>>(base, path, successAction, failAction, 0);
            if (!request && failAction) failAction();
            return request;
        },
        failAction);
}

Platform::HttpRequestHandle WebRequestManager::SubmitRankData(std::int32_t activityType, std::int64_t totalAmount,
                                                              Action successAction) {
    std::string path = SubmitRankDataPath(activityType, totalAmount);
    return WhenActivated([path, successAction = std::move(successAction)](const std::string& base) {
        Success<UnreadData> done;
        // Without a callback `done` stays empty; wrapping an empty successAction would throw
        // std::bad_function_call once the answer arrives.
        if (successAction) done = [successAction](UnreadData) { successAction(); };
        return PutAt<UnreadData>(base, path, nullptr, std::move(done), {}, 0);
    });
}

Platform::HttpRequestHandle WebRequestManager::Reset() {
    // No callbacks are passed, so a failed activation or reset is not reported back to the caller
    // that way.
    return WhenActivated([](const std::string& base) {
        return PostAt<UnreadData>(base, std::string(Constant::URL::Reset), nullptr, {}, {}, 0);
    });
}

}  // namespace QXGame
