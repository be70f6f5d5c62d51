#pragma once
// The game server's records: the device's activation, a rank-list entry and the envelope every
// answer comes in. Field names are the server's JSON member names.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace QXGame {

// What the device tells the server about itself. Every field is always written, in this order;
// unfilled strings go out empty (never null) and `subscribe` false.
struct ActivationRequestBody {
    std::string avatar;
    std::string deviceId;
    std::string taId;
    std::string deviceModel;
    std::string deviceType;
    std::string deviceSystem;
    std::int32_t deviceMemoryInMB = 0;
    std::string pkgName;
    std::string currentVersion;
    std::string ip;
    std::string channel;
    std::string nickname;
    std::string country;
    bool subscribe = false;
    std::string os;

    static std::string GetChannel() { return "GooglePlay"; }
    // The body's JSON text with the members in declaration order.
    std::string ToJsonText() const;
};

// The activation's answer. A reply without a token string is no activation; `user`, the
// server's record of the device, is not read.
struct ActivationResponseBody {
    std::string token;
    ActivationRequestBody user;
};
void from_json(const nlohmann::json& j, ActivationResponseBody& body);

// One entry of a rank list. The client reads rank, avatar, name, token and isSelf.
struct RankItemData {
    std::string userId;
    std::int32_t rank = 0;
    std::string avatar;
    std::string name;
    std::int32_t grade = 0;
    std::int32_t matchStage = 0;
    std::int32_t episode = 0;
    std::int32_t pvpWins = 0;
    std::int32_t pvpLevel = 0;
    std::int32_t coopLevel = 0;
    std::int32_t level = 0;
    std::int32_t experience = 0;
    std::int32_t shopaholicWins = 0;
    std::int32_t endlessHighest = 0;
    std::int32_t endlessMergeTokens = 0;
    std::int32_t endlessRewardScoreSingleHighest = 0;
    std::int32_t endlessRewardScoreTotalHighest = 0;
    std::int32_t hardModeLevel = 0;
    std::int64_t token = 0;
    bool isSelf = false;
    bool isOutOfRank = false;
    bool isVip = false;
    std::string publicUserProxy;

    bool operator==(const RankItemData&) const = default;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(RankItemData, userId, rank, avatar, name, grade, matchStage, episode,
                                                pvpWins, pvpLevel, coopLevel, level, experience, shopaholicWins,
                                                endlessHighest, endlessMergeTokens, endlessRewardScoreSingleHighest,
                                                endlessRewardScoreTotalHighest, hardModeLevel, token, isSelf,
                                                isOutOfRank, isVip, publicUserProxy)

// The data of an answer nobody reads: anything but null or absent.
struct UnreadData {};
void from_json(const nlohmann::json& j, UnreadData& data);

namespace GameServer {

// The envelope of every answer (not the saved-model base of the same name). `data` must be
// there and read as T: an answer without it is a failure, never a default value.
template <class T>
struct BaseModel {
    T data{};
    std::int32_t code = 0;
    std::string message;
    std::int64_t time_unix = 0;
};

template <class T>
void from_json(const nlohmann::json& j, BaseModel<T>& model) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "the answer is not an envelope", &j);
    const auto found = j.find("data");
    if (found == j.end() || found->is_null())
        throw nlohmann::json::type_error::create(302, "the envelope has no data", &j);
    model.data = found->template get<T>();
    // Nothing examines these; one of the wrong type does not spoil the data.
    if (auto c = j.find("code"); c != j.end() && c->is_number_integer()) model.code = c->template get<std::int32_t>();
    if (auto m = j.find("message"); m != j.end() && m->is_string()) model.message = m->template get<std::string>();
    if (auto t = j.find("time_unix"); t != j.end() && t->is_number_integer())
        model.time_unix = t->template get<std::int64_t>();
}

}  // namespace GameServer

}  // namespace QXGame
