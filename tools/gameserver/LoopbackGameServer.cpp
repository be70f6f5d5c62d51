#include "gameserver/LoopbackGameServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <deque>
#include <fstream>
#include <random>
#include <stdexcept>

namespace QXGame::Tools {

namespace {

// Set by the front in Serve and read by the answering side in Fault, so both halves must use this
// one name.
constexpr const char* kFaultHeader = "X-Loopback-Fault";
// Requests under this prefix steer the server itself: Serve neither records them nor spends a
// queued fault on them.
constexpr const char* kControlPrefix = "/_loopback/";
// Starting an activity and reporting a total write to these three lists. Reading is not limited to
// them: any section name asked for gets a list of its own.
const char* const kSections[] = {"DAILY", "GROUP", "OVERALL"};

// One name carries rich-text markup on purpose: the game must show it as it stands.
const char* const kRivalNames[] = {"Ava",   "Mia",   "Leo",  "Zoe",   "Kai",   "Ivy",   "Max",   "Ruby",
                                   "Finn",  "Luna",  "Omar", "Nora",  "Theo",  "Aria",  "Hugo",  "Iris",
                                   "Jade",  "Milo",  "Rosa", "Sami",  "Tara",  "Umar",  "Vera",  "Wren",
                                   "Yuki",  "<color=#ff0000>Red</color>", "Cleo", "Dion", "Elsa", "Gus"};

// Used to compare header names, which HTTP treats as case-insensitive. The cast to unsigned char
// is needed because tolower is undefined for negative char values.
std::string Lower(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::int64_t NowUnix() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Wraps every normal route answer in the same four fields. Errors pass nullptr, so "data" is then
// present but null, unlike the NoData fault, which leaves the field out.
std::string Envelope(nlohmann::json data, int code = 0, const std::string& message = "ok") {
    nlohmann::json j;
    j["data"] = std::move(data);
    j["code"] = code;
    j["message"] = message;
    j["time_unix"] = NowUnix();
    return j.dump();
}

// Returns a listening descriptor the caller must close, or -1 on failure. Port 0 lets the system
// choose a free port, which PortOf then reads back.
int ListenLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    // Reusing the address lets a restarted server bind a fixed port again while old connections
    // are still in TIME_WAIT.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int PortOf(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

// send may take only part of the bytes, so the loop continues from what was accepted. MSG_NOSIGNAL
// turns a closed peer into a false return instead of a SIGPIPE that would end the process.
bool WriteAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// The whole request (head and Content-Length body), or "" when it did not come in time.
std::string ReadRequest(int fd, const std::atomic<bool>& stop) {
    std::string text;
    char buffer[8192];
    // npos means the end of the head has not arrived yet, so the full size is still unknown.
    size_t expected = std::string::npos;
    // The ten seconds cover the whole request, not each read, so a client that trickles bytes
    // cannot extend them.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!stop && std::chrono::steady_clock::now() < deadline) {
        if (expected != std::string::npos && text.size() >= expected) return text;
        pollfd p{fd, POLLIN, 0};
        // The short wait lets the loop look at stop and the deadline about every 20 ms even when
        // the client sends nothing.
        if (::poll(&p, 1, 20) <= 0) continue;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        size_t headEnd = text.find("\r\n\r\n");
        if (headEnd != std::string::npos && expected == std::string::npos) {
            std::string head = Lower(text.substr(0, headEnd));
            size_t length = 0;
            // The leading line break keeps a longer header name that merely ends in
            // "content-length" from matching. The searched text is 17 characters long, hence at +
            // 17; stoul skips the space before the number.
            if (size_t at = head.find("\r\ncontent-length:"); at != std::string::npos)
                length = static_cast<size_t>(std::stoul(head.substr(at + 17)));
            // Head, blank line and body: with headEnd at 100 and a length of 20 the request is
            // complete at 124 bytes. Without a Content-Length the body counts as empty.
            expected = headEnd + 4 + length;
        }
    }
    // Also reached when the client closes early, so completeness is checked once more; a partial
    // request comes back as "".
    return expected != std::string::npos && text.size() >= expected ? text : std::string();
}

// Needs text that contains the blank line after the head, which a non-empty result of ReadRequest
// does. Nothing is percent-decoded, and header names keep their case, order and duplicates, so a
// test sees what was sent.
RecordedRequest Parse(const std::string& raw) {
    RecordedRequest r;
    size_t headEnd = raw.find("\r\n\r\n");
    std::string head = raw.substr(0, headEnd);
    r.body = raw.substr(headEnd + 4);
    size_t lineEnd = head.find("\r\n");
    std::string line = head.substr(0, lineEnd);
    size_t sp1 = line.find(' ');
    // For "GET /a/b?x=1 HTTP/1.1" the spaces are at 3 and 12, giving method "GET", path "/a/b" and
    // query "x=1".
    size_t sp2 = line.find(' ', sp1 + 1);
    r.method = line.substr(0, sp1);
    std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t q = target.find('?');
    r.path = target.substr(0, q);
    if (q != std::string::npos) r.query = target.substr(q + 1);
    // A request line with no headers after it has no line break in head, so the header loop is
    // skipped.
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        size_t end = head.find("\r\n", pos);
        if (end == std::string::npos) end = head.size();
        std::string h = head.substr(pos, end - pos);
        size_t colon = h.find(':');
        if (colon != std::string::npos) {
            size_t v = h.find_first_not_of(' ', colon + 1);
            r.headers.emplace_back(h.substr(0, colon), v == std::string::npos ? "" : h.substr(v));
        }
        pos = end + 2;
    }
    return r;
}

// These names are both the value of the internal fault header and the "kind" accepted by
// /_loopback/fail. GameServerFaultByName searches through this function, so the two directions
// cannot drift apart.
const char* FaultName(GameServerFault fault) {
    switch (fault) {
        case GameServerFault::Refuse: return "refuse";
        case GameServerFault::ServerError: return "500";
        case GameServerFault::Slow: return "slow";
        case GameServerFault::NotJson: return "notjson";
        case GameServerFault::NoData: return "nodata";
        case GameServerFault::None: break;
    }
    return "none";
}

}  // namespace

// Any name that matches no fault, including "none" and an empty string, gives None. Fault relies
// on this for ordinary requests, and /_loopback/fail uses it to reject an unknown kind. A new
// fault must be added to this list as well as to FaultName.
GameServerFault GameServerFaultByName(const std::string& name) {
    for (auto f : {GameServerFault::Refuse, GameServerFault::ServerError, GameServerFault::Slow,
                   GameServerFault::NotJson, GameServerFault::NoData}) {
        if (name == FaultName(f)) return f;
    }
    return GameServerFault::None;
}

// All state lives here and is used by the accept thread, the detached connection threads and
// httplib's own threads. They hold raw pointers or references to it, so it must outlive them; Stop
// ensures that.
struct LoopbackGameServer::Impl {
    GameServerOptions options;
    httplib::Server backend;
    int backendPort = 0;
    std::thread backendThread;
    int listenFd = -1;
    std::thread acceptThread;
    std::atomic<bool> stop{false};
    // Connections being served, each on a thread of its own that ends with it.
    std::atomic<int> serving{0};

    mutable std::mutex mutex;  // everything below
    std::condition_variable wake;
    struct PendingFault {
        GameServerFault fault;
        int times;
        std::string path;
    };
    // Searched from the front, so faults are spent in the order they were queued, except where a
    // path does not match.
    std::deque<PendingFault> faults;
    std::vector<RecordedRequest> requests;
    struct User {
        std::string deviceId;
        std::string name;
    };
    std::map<std::string, User> users;
    std::map<std::string, std::string> tokens;  // token -> user
    std::map<std::string, std::vector<Entry>> lists;  // "12/OVERALL" -> entries
    // Numbers the tokens handed out. It is saved with the store so that the count carries on after
    // a restart.
    std::int64_t issued = 0;

    explicit Impl(GameServerOptions o) : options(std::move(o)) { Load(); }

    // ---- store ----
    void Load() {
        // Called from the constructor before any thread exists, so no lock is taken. An empty path
        // means nothing is kept on disk; a missing file or one that is not a JSON object leaves
        // the server starting empty.
        if (options.storePath.empty()) return;
        std::ifstream in(options.storePath);
        if (!in) return;
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (!j.is_object()) return;
        // Stands in for a missing member so that the loops below simply run zero times. It is
        // static because member returns a reference to it.
        static const nlohmann::json kNone = nlohmann::json::object();
        auto member = [&](const char* name) -> const nlohmann::json& {
            auto found = j.find(name);
            return found != j.end() && found->is_object() ? *found : kNone;
        };
        for (auto& [id, u] : member("users").items())
            users[id] = {u.value("deviceId", ""), u.value("name", "")};
        for (auto& [t, id] : member("tokens").items()) tokens[t] = id.get<std::string>();
        for (auto& [key, list] : member("lists").items()) {
            auto& out = lists[key];
            for (auto& e : list)
                out.push_back({e.value("userId", ""), e.value("name", ""), e.value("avatar", ""),
                               e.value("token", std::int64_t{0})});
        }
        issued = j.value("issued", std::int64_t{0});
    }

    // Rewrites the whole store from memory; callers hold the mutex so the snapshot is consistent.
    void SaveLocked() const {
        if (options.storePath.empty()) return;
        nlohmann::json j;
        for (auto& [id, u] : users) j["users"][id] = {{"deviceId", u.deviceId}, {"name", u.name}};
        for (auto& [t, id] : tokens) j["tokens"][t] = id;
        for (auto& [key, list] : lists) {
            auto& out = j["lists"][key];
            // Makes an empty list save as [] and not null, which can happen when there are no
            // rivals and the only player resets.
            out = nlohmann::json::array();
            for (auto& e : list)
                out.push_back({{"userId", e.userId}, {"name", e.name}, {"avatar", e.avatar}, {"token", e.token}});
        }
        j["issued"] = issued;
        // Written beside the store and then renamed over it, so a reader sees the old or the new
        // file, not one half written. The inner block closes the stream before the rename, which
        // flushes the text first.
        std::string tmp = options.storePath + ".tmp";
        {
            std::ofstream out(tmp, std::ios::trunc);
            out << j.dump(2);
        }
        std::rename(tmp.c_str(), options.storePath.c_str());
    }

    // Finds the list for an activity and section, or creates it filled with rivals on first use. A
    // list loaded from the store is returned as it stands, without new rivals. The reference stays
    // good while other lists are added, since std::map does not move its elements.
    std::vector<Entry>& ListLocked(std::int32_t activityId, const std::string& section) {
        std::string key = std::to_string(activityId) + "/" + section;
        auto found = lists.find(key);
        if (found != lists.end()) return found->second;
        auto& list = lists[key];
        // The same rivals for the same seed, activity and section.
        std::uint64_t state = options.seed * 0x9E3779B97F4A7C15ULL + std::hash<std::string>{}(key);
        // A xorshift step: each call scrambles the state and returns it, so the sequence depends
        // only on the starting state.
        auto next = [&] {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return state;
        };
        // Capped at the 30 names available: 50 requested rivals give 30, and zero or fewer give
        // none.
        const std::int32_t count = std::min<std::int32_t>(options.rivals, std::size(kRivalNames));
        for (std::int32_t i = 0; i < count; ++i) {
            // Braced initialisers run left to right, so the avatar (0 to 39) takes the first draw
            // and the score (0 to 7999) the second. Swapping them would change every generated
            // list.
            list.push_back({"rival-" + std::to_string(i + 1), kRivalNames[i], std::to_string(next() % 40),
                            static_cast<std::int64_t>(next() % 8000)});
        }
        return list;
    }

    // Highest score first. The sort is stable, so equal scores keep their stored order: a player
    // appended after the rivals ranks below a rival with the same score.
    static void SortBest(std::vector<Entry>& list) {
        std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.token > b.token; });
    }

    // Finds the user's entry or appends one with score 0. The reference is good only until the
    // list next grows, so callers use it at once. The name is copied when the entry is made.
    Entry& OwnEntryLocked(std::vector<Entry>& list, const std::string& userId) {
        for (auto& e : list)
            if (e.userId == userId) return e;
        list.push_back({userId, users[userId].name, "0", 0});
        return list.back();
    }

    // ---- the front ----
    void Accept() {
        while (!stop) {
            // Polling before accept lets the loop notice stop within about 20 ms instead of
            // blocking until a client connects.
            pollfd p{listenFd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listenFd, nullptr, nullptr);
            if (fd < 0) continue;
            // Counted before the thread starts, so once the accept thread is joined, Stop cannot
            // read zero while a connection is still about to be served.
            ++serving;
            std::thread([this, fd] {
                Serve(fd);
                ::close(fd);
                --serving;
            }).detach();
        }
    }

    // Spends one use of the first queued fault whose path is empty or equals the request path
    // exactly, without the query. A fault queued with times 2 affects two matching requests and is
    // then removed.
    GameServerFault TakeFault(const std::string& path) {
        std::lock_guard lock(mutex);
        for (auto it = faults.begin(); it != faults.end(); ++it) {
            if (!it->path.empty() && it->path != path) continue;
            GameServerFault fault = it->fault;
            if (--it->times <= 0) faults.erase(it);
            return fault;
        }
        return GameServerFault::None;
    }

    // Carries one request through the front: read, record, choose a fault, forward, relay the
    // reply. The caller owns fd and closes it afterwards.
    void Serve(int fd) {
        std::string raw = ReadRequest(fd, stop);
        if (raw.empty()) return;
        RecordedRequest request = Parse(raw);
        GameServerFault fault = GameServerFault::None;
        if (!request.path.starts_with(kControlPrefix)) {
            {
                std::lock_guard lock(mutex);
                // Recorded before the fault is chosen, so a refused request still shows up in
                // Requests.
                requests.push_back(request);
            }
            fault = TakeFault(request.path);
        }
        // Returning without a byte makes the caller close the connection, which the client sees as
        // a dropped call.
        if (fault == GameServerFault::Refuse) return;
        // Passed on with the fault named, and asking the answering side to close after it.
        size_t lineEnd = raw.find("\r\n");
        // A bodiless POST from a hand-typed curl has no length; the answering side wants one.
        bool hasLength = false;
        for (const auto& [name, value] : request.headers) hasLength |= Lower(name) == "content-length";
        const std::string length = !hasLength && request.method != "GET" ? "Content-Length: 0\r\n" : "";
        // The extra headers go straight after the request line, and the rest of the head and the
        // body follow untouched. "Connection: close" matters because the loop below treats the end
        // of the stream as the end of the reply.
        std::string forward = raw.substr(0, lineEnd + 2) + kFaultHeader + ": " + FaultName(fault) + "\r\n" +
                              "Connection: close\r\n" + length + raw.substr(lineEnd + 2);
        int back = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(backendPort));
        if (::connect(back, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || !WriteAll(back, forward)) {
            ::close(back);
            return;
        }
        // The reply is collected whole before any of it goes to the client, so its length and
        // framing need no parsing here.
        std::string reply;
        char buffer[8192];
        while (!stop) {
            pollfd p{back, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(back, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            reply.append(buffer, static_cast<size_t>(n));
        }
        ::close(back);
        WriteAll(fd, reply);
        ::shutdown(fd, SHUT_WR);
    }

    // ---- the answering side ----
    // Applies the fault the front named; true when the answer is made.
    bool Fault(const httplib::Request& req, httplib::Response& res) {
        GameServerFault fault = GameServerFaultByName(req.get_header_value(kFaultHeader));
        switch (fault) {
            // A true return here and in the next two cases means the route must not run, so these
            // faults change no stored state.
            case GameServerFault::ServerError:
                res.status = 500;
                res.set_content(Envelope(nullptr, 500, "server error"), "application/json");
                return true;
            case GameServerFault::NotJson:
                res.set_content("<html><body>Service temporarily unavailable</body></html>", "text/html");
                return true;
            case GameServerFault::NoData: {
                nlohmann::json j = {{"code", 0}, {"message", "ok"}, {"time_unix", NowUnix()}};
                res.set_content(j.dump(), "application/json");
                return true;
            }
            case GameServerFault::Slow: {
                std::unique_lock lock(mutex);
                // The wait releases the mutex, so other requests proceed meanwhile, and Stop can
                // cut it short. Returning false lets the route then give its normal answer.
                wake.wait_for(lock, std::chrono::duration<double>(options.slowSeconds), [&] { return stop.load(); });
                return false;
            }
            // None lands here and the route answers as usual. Refuse has already ended in Serve.
            default: return false;
        }
    }

    // The caller's user, or "" after a 401 answer.
    std::string Authorize(const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        auto found = tokens.find(req.get_header_value("Authorization"));
        if (found != tokens.end()) return found->second;
        res.status = 401;
        res.set_content(Envelope(nullptr, 401, "unauthorized"), "application/json");
        return {};
    }

    // Answers 400 itself when it returns false. stoi throws on a missing, non-numeric or too large
    // value, but accepts trailing text: "12abc" gives 12.
    static bool ActivityOf(const httplib::Request& req, httplib::Response& res, std::int32_t& id) {
        try {
            id = std::stoi(req.get_param_value("activityId"));
            return true;
        } catch (const std::exception&) {
            res.status = 400;
            res.set_content(Envelope(nullptr, 400, "bad activityId"), "application/json");
            return false;
        }
    }

    void Routes() {
        // Signs a device in. A known deviceId gets its existing user, whose first name is kept,
        // along with a fresh token; earlier tokens go on working.
        backend.Put("/activation", [this](const httplib::Request& req, httplib::Response& res) {
            if (Fault(req, res)) return;
            nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
            if (!body.is_object()) {
                res.status = 400;
                res.set_content(Envelope(nullptr, 400, "bad body"), "application/json");
                return;
            }
            std::string deviceId = body.value("deviceId", "");
            std::string token;
            {
                std::lock_guard lock(mutex);
                std::string userId;
                for (auto& [id, u] : users)
                    if (u.deviceId == deviceId) userId = id;
                if (userId.empty()) {
                    // The right side of the assignment below is evaluated before the new element
                    // is inserted, so both numbers agree: with two users stored, the next is
                    // "user-3" and, without a nickname, "Guest 3".
                    userId = "user-" + std::to_string(users.size() + 1);
                    std::string nick = body.value("nickname", "");
                    users[userId] = {deviceId, nick.empty() ? "Guest " + std::to_string(users.size() + 1) : nick};
                }
                // Unguessable, and different on every server: one server's token means nothing to another.
                std::random_device entropy;
                token = "tk" + std::to_string(++issued) + "-" + std::to_string(entropy()) + std::to_string(entropy());
                tokens[token] = userId;
                SaveLocked();
            }
            res.set_content(Envelope({{"token", token}, {"user", body}}), "application/json");
        });
        backend.Post("/activity/start", [this](const httplib::Request& req, httplib::Response& res) {
            if (Fault(req, res)) return;
            std::string user = Authorize(req, res);
            std::int32_t id = 0;
            // The order matters: a failed Authorize has already written the 401, and the short
            // circuit keeps ActivityOf from replacing it with a 400.
            if (user.empty() || !ActivityOf(req, res, id)) return;
            std::lock_guard lock(mutex);
            for (const char* s : kSections) OwnEntryLocked(ListLocked(id, s), user);
            SaveLocked();
            res.set_content(Envelope(true), "application/json");
        });
        backend.Get("/activity/tokens/rank-list", [this](const httplib::Request& req, httplib::Response& res) {
            if (Fault(req, res)) return;
            std::string user = Authorize(req, res);
            std::int32_t id = 0;
            if (user.empty() || !ActivityOf(req, res, id)) return;
            std::string section = req.get_param_value("section");
            std::lock_guard lock(mutex);
            // A copy, so sorting for the answer leaves the stored order alone.
            std::vector<Entry> list = ListLocked(id, section);
            SortBest(list);
            nlohmann::json data = nlohmann::json::array();
            auto item = [&](const Entry& e, size_t index, bool outOfRank) {
                return nlohmann::json{{"userId", e.userId}, {"rank", static_cast<std::int32_t>(index + 1)},
                                      {"avatar", e.avatar}, {"name", e.name}, {"token", e.token},
                                      {"isSelf", e.userId == user}, {"isOutOfRank", outOfRank}, {"isVip", false}};
            };
            bool selfSent = false;
            // Sends the top listLimit entries, with ranks counted from 1.
            for (size_t i = 0; i < list.size() && i < static_cast<size_t>(options.listLimit); ++i) {
                data.push_back(item(list[i], i, false));
                selfSent |= list[i].userId == user;
            }
            // A caller below the cut is added once with the true rank: with a limit of 10 and a
            // place of 23, the answer has 11 items, the last with rank 23 and isOutOfRank true. A
            // caller with no entry gets none.
            for (size_t i = 0; i < list.size() && !selfSent; ++i)
                if (list[i].userId == user) data.push_back(item(list[i], i, true)), selfSent = true;
            res.set_content(Envelope(std::move(data)), "application/json");
        });
        backend.Put("/activity/tokens", [this](const httplib::Request& req, httplib::Response& res) {
            if (Fault(req, res)) return;
            std::string user = Authorize(req, res);
            std::int32_t id = 0;
            if (user.empty() || !ActivityOf(req, res, id)) return;
            std::int64_t amount = 0;
            try {
                amount = std::stoll(req.get_param_value("totalAmount"));
            } catch (const std::exception&) {
                res.status = 400;
                res.set_content(Envelope(nullptr, 400, "bad totalAmount"), "application/json");
                return;
            }
            std::lock_guard lock(mutex);
            // The amount replaces the score in all three sections and is not added to it, so
            // sending the same total twice changes nothing.
            for (const char* s : kSections) OwnEntryLocked(ListLocked(id, s), user).token = amount;
            SaveLocked();
            res.set_content(Envelope(true), "application/json");
        });
        backend.Post("/reset", [this](const httplib::Request& req, httplib::Response& res) {
            if (Fault(req, res)) return;
            std::string user = Authorize(req, res);
            if (user.empty()) return;
            // Removes the caller's entries from every activity and section. The user, the tokens
            // and the rivals remain, so the same token can start again from 0.
            std::lock_guard lock(mutex);
            for (auto& [key, list] : lists)
                std::erase_if(list, [&](const Entry& e) { return e.userId == user; });
            SaveLocked();
            res.set_content(Envelope(true), "application/json");
        });

        backend.Post("/_loopback/fail", [this](const httplib::Request& req, httplib::Response& res) {
            GameServerFault fault = GameServerFaultByName(req.get_param_value("kind"));
            // A missing count means 1, and text that is not a number, zero or a negative value is
            // also raised to 1.
            int times = req.has_param("times") ? std::max(1, std::atoi(req.get_param_value("times").c_str())) : 1;
            if (fault == GameServerFault::None) {
                res.status = 400;
                res.set_content("kind: refuse, 500, slow, notjson or nodata\n", "text/plain");
                return;
            }
            std::lock_guard lock(mutex);
            faults.push_back({fault, times, req.get_param_value("path")});
            res.set_content("ok\n", "text/plain");
        });
        backend.Get("/_loopback/requests", [this](const httplib::Request&, httplib::Response& res) {
            nlohmann::json out = nlohmann::json::array();
            std::lock_guard lock(mutex);
            for (auto& r : requests) {
                nlohmann::json headers = nlohmann::json::array();
                // Each header becomes a two-element array, which keeps order and repeated names
                // that a JSON object would lose.
                for (auto& [k, v] : r.headers) headers.push_back({k, v});
                out.push_back(
                    {{"method", r.method}, {"path", r.path}, {"query", r.query}, {"headers", headers}, {"body", r.body}});
            }
            res.set_content(out.dump(2), "application/json");
        });
        // Shows the whole ranking without a token or a limit. Asking for an unseen list creates
        // it, rivals included.
        backend.Get("/_loopback/list", [this](const httplib::Request& req, httplib::Response& res) {
            std::int32_t id = 0;
            if (!ActivityOf(req, res, id)) return;
            std::lock_guard lock(mutex);
            std::vector<Entry> list = ListLocked(id, req.get_param_value("section"));
            SortBest(list);
            nlohmann::json out = nlohmann::json::array();
            for (auto& e : list) out.push_back({{"userId", e.userId}, {"name", e.name}, {"token", e.token}});
            res.set_content(out.dump(2), "application/json");
        });
    }
};

LoopbackGameServer::LoopbackGameServer(GameServerOptions options)
    : _impl(std::make_unique<Impl>(std::move(options))) {}

LoopbackGameServer::~LoopbackGameServer() { Stop(); }

// Brings up the answering side first, so the front has somewhere to forward its first connection.
// Throws when either port cannot be opened.
void LoopbackGameServer::Start() {
    auto& impl = *_impl;
    // Routes are registered before the listening thread starts, so no request can meet a
    // half-filled table.
    impl.Routes();
    impl.backend.set_keep_alive_max_count(1);
    impl.backendPort = impl.backend.bind_to_any_port("127.0.0.1");
    if (impl.backendPort <= 0) throw std::runtime_error("game server: the answering side could not bind");
    impl.backendThread = std::thread([&impl] { impl.backend.listen_after_bind(); });
    while (!impl.backend.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    impl.listenFd = ListenLoopback(impl.options.port);
    if (impl.listenFd < 0) {
        // The answering side is already running here; Stop ends and joins its thread before the
        // exception leaves.
        Stop();
        throw std::runtime_error("game server: could not listen on 127.0.0.1:" + std::to_string(impl.options.port));
    }
    // Read back from the socket, since an options.port of 0 leaves the choice to the system.
    _port = PortOf(impl.listenFd);
    impl.acceptThread = std::thread([&impl] { impl.Accept(); });
}

// May be called again, as the destructor does after an explicit Stop: finished threads are not
// joinable and the closed descriptor is -1. The stop flag stays set, so the object cannot be
// started afresh.
void LoopbackGameServer::Stop() {
    auto& impl = *_impl;
    {
        // Setting the flag under the mutex prevents a slow answer from checking it, missing the
        // notification and then sleeping its full time.
        std::lock_guard lock(impl.mutex);
        impl.stop = true;
    }
    impl.wake.notify_all();
    // Joined first so that no new connection can raise serving while the loop below waits for it
    // to reach zero.
    if (impl.acceptThread.joinable()) impl.acceptThread.join();
    // Every connection thread sees the stop within one poll interval (a slow answer is woken).
    while (impl.serving > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (impl.backendThread.joinable()) {
        impl.backend.stop();
        impl.backendThread.join();
    }
    // Closed only after the accept thread has ended, so that thread cannot poll a descriptor
    // number already reused.
    if (impl.listenFd >= 0) {
        ::close(impl.listenFd);
        impl.listenFd = -1;
    }
}

// Adds to the queue without replacing what is there: Slow twice and then ServerError once, all
// with empty paths, shape the next three requests in that order. A count below 1 is taken as 1.
void LoopbackGameServer::FailNext(GameServerFault fault, int times, std::string path) {
    std::lock_guard lock(_impl->mutex);
    _impl->faults.push_back({fault, std::max(1, times), std::move(path)});
}

std::vector<RecordedRequest> LoopbackGameServer::Requests() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->requests;
}

// Clears the record alone; queued faults and the ranking lists stay.
void LoopbackGameServer::ClearRequests() {
    std::lock_guard lock(_impl->mutex);
    _impl->requests.clear();
}

// Returns a sorted copy the caller may keep. Like the routes, it creates a list not seen before,
// but does not save it; the next change that saves will.
std::vector<LoopbackGameServer::Entry> LoopbackGameServer::List(std::int32_t activityId, const std::string& section) {
    std::lock_guard lock(_impl->mutex);
    std::vector<Entry> list = _impl->ListLocked(activityId, section);
    Impl::SortBest(list);
    return list;
}

std::string LoopbackGameServer::UserOfToken(const std::string& token) const {
    std::lock_guard lock(_impl->mutex);
    auto found = _impl->tokens.find(token);
    return found == _impl->tokens.end() ? std::string() : found->second;
}

}  // namespace QXGame::Tools
