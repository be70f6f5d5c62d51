#pragma once
// A game server of our own for tests and for play, on 127.0.0.1 and a port the system picks. It
// answers the game's five calls (activation, activity start, rank list, points submit, reset)
// with the envelope {data, code, message, time_unix}, keeps one rank list per activity and
// section in memory (and in a JSON file when given one), records every request exactly as it
// came off the wire, and can be told to fail.
//
// It runs on threads of its own: a front that accepts each connection, records the request and
// passes it on to a cpp-httplib server on a second loopback port that does the answering. The
// front is what keeps the header order (cpp-httplib keeps headers sorted by name).
//
// Besides the game's calls it answers a few control paths under "/_loopback/" (never recorded):
//   POST /_loopback/fail?kind=refuse|500|slow|notjson|nodata[&times=N][&path=/activity/start]
//   GET  /_loopback/requests          the recorded requests as JSON
//   GET  /_loopback/list?activityId=12&section=OVERALL   the stored list, best first
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace QXGame::Tools {

enum class GameServerFault {
    None,
    Refuse,       // the connection is closed without an answer
    ServerError,  // HTTP 500 with an error envelope
    Slow,         // a correct answer, after the slow delay
    NotJson,      // 200 with a body that is not JSON
    NoData,       // 200 with an envelope whose data is missing
};

// "refuse", "500", "slow", "notjson", "nodata"; None for anything else.
GameServerFault GameServerFaultByName(const std::string& name);

struct RecordedRequest {
    std::string method;
    std::string path;   // without the query
    std::string query;  // after '?', as sent
    std::vector<std::pair<std::string, std::string>> headers;  // in wire order
    std::string body;
};

struct GameServerOptions {
    // Where the users and lists are kept between runs; empty keeps them in memory only.
    std::string storePath;
    // Made-up players put on a list when it is first made, so a ranking has rivals.
    std::int32_t rivals = 30;
    std::uint64_t seed = 1;
    // How late a slow answer comes.
    double slowSeconds = 3.0;
    // The longest list sent; the caller's own entry is added after it when it ranks lower.
    std::int32_t listLimit = 50;
    // 0: the system picks.
    int port = 0;
};

class LoopbackGameServer {
public:
    explicit LoopbackGameServer(GameServerOptions options = {});
    ~LoopbackGameServer();
    LoopbackGameServer(const LoopbackGameServer&) = delete;
    LoopbackGameServer& operator=(const LoopbackGameServer&) = delete;

    // Binds and starts answering; throws std::runtime_error when it cannot bind.
    void Start();
    void Stop();
    int Port() const { return _port; }
    std::string BaseURL() const { return "http://127.0.0.1:" + std::to_string(_port); }

    // The next `times` requests (to `path` only, when given) fail with `fault`.
    void FailNext(GameServerFault fault, int times = 1, std::string path = {});
    std::vector<RecordedRequest> Requests() const;
    void ClearRequests();

    struct Entry {
        std::string userId;
        std::string name;
        std::string avatar;
        std::int64_t token = 0;
    };
    // The stored list of an activity's section, best first (made, with its rivals, when new).
    std::vector<Entry> List(std::int32_t activityId, const std::string& section);
    // The user a token belongs to, or "" when it is unknown.
    std::string UserOfToken(const std::string& token) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    int _port = 0;
};

}  // namespace QXGame::Tools
