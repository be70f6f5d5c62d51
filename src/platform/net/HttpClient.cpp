/*
 * Runs HTTP requests through libcurl's multi interface without blocking the frame. Send checks and
 * configures a transfer and hands it to libcurl; Poll, called directly or by the host's network
 * phase after AttachTo, drives the transfers, turns finished ones into outcomes and then tells
 * each request its result. Refused and cancelled requests go through the same list of outcomes, so
 * their results also arrive from Poll and not inside Send or Cancel. Nothing here takes a lock, so
 * a client and its calls belong on one thread.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include "platform/kernel/Host.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

namespace QXGame::Platform {

// ---------------------------------------------------------------------------------------------
// Which client is current: the most recently constructed live one, like the host.

namespace {
std::vector<IHttpClient*>& LiveClients() {
    static std::vector<IHttpClient*> clients;
    return clients;
}
}  // namespace

IHttpClient::IHttpClient() { LiveClients().push_back(this); }

// Erases from any position: with A made before B, dropping B makes A current again, while dropping
// A leaves B current.
IHttpClient::~IHttpClient() { std::erase(LiveClients(), this); }

IHttpClient* IHttpClient::Current() {
    auto& clients = LiveClients();
    return clients.empty() ? nullptr : clients.back();
}

// ---------------------------------------------------------------------------------------------

namespace {

// curl_global_init/cleanup are paired with the first and last live client, so a test run that
// makes and drops clients ends with libcurl's globals released.
int gCurlUsers = 0;

void CurlAcquire() {
    if (gCurlUsers++ == 0) curl_global_init(CURL_GLOBAL_DEFAULT);
}

void CurlRelease() {
    if (--gCurlUsers == 0) curl_global_cleanup();
}

// The explicit length 3 is needed, because a plain C string would end at the NUL and leave it out
// of the searched set.
bool HasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

struct HttpClient::Impl {
    // libcurl holds this object's address as callback data and as the handle's private pointer, so
    // it lives behind a unique_ptr and must stay in place until FreeTransfer has run.
    struct Transfer {
        HttpRequestHandle request;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;
        std::string response;
        std::string statusLine;
        int64_t maxBytes = 0;
        bool tooLarge = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };
    struct Ended {
        HttpRequestHandle request;
        HttpStatus status;
        int64_t code;
        std::string response;
        std::string error;
    };

    explicit Impl(HttpClientOptions o) : options(std::move(o)) {
        CurlAcquire();
        multi = curl_multi_init();
    }

    // The order matters: easy handles leave the multi handle before it is cleaned up, and
    // libcurl's globals are released last. Requests still waiting are told through Abandon,
    // including those whose outcome was ready but not yet delivered.
    ~Impl() {
        for (auto& [id, transfer] : transfers) {
            transfer->request->Abandon("HTTP client shut down");
            FreeTransfer(*transfer);
        }
        transfers.clear();
        for (auto& ended : ended) ended.request->Abandon("HTTP client shut down");
        ended.clear();
        if (multi != nullptr) curl_multi_cleanup(multi);
        CurlRelease();
    }

    // The header list is freed after the handle, because libcurl keeps using the list without
    // copying it. Clearing the pointers makes a second call do nothing, and a transfer that was
    // only partly set up can be passed too.
    void FreeTransfer(Transfer& t) {
        if (t.easy != nullptr) {
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.headers != nullptr) {
            curl_slist_free_all(t.headers);
            t.headers = nullptr;
        }
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        // Tested before appending, so the stored response never passes the limit: with a limit of
        // 100 and 90 bytes held, a chunk of 10 fits and one of 20 ends the transfer.
        if (static_cast<int64_t>(t->response.size() + bytes) > t->maxBytes) {
            t->tooLarge = true;
            return 0;  // makes libcurl stop with CURLE_WRITE_ERROR
        }
        t->response.append(data, bytes);
        return bytes;
    }

    static size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        std::string_view line(data, bytes);
        // Keep the last status line (after a "100 Continue" the real one follows).
        if (line.starts_with("HTTP/")) t->statusLine = Trimmed(line);
        // Returning any other count would make libcurl abort the transfer.
        return bytes;
    }

    // Returns the first reason to refuse the request, or an empty string when it may go out.
    std::string RefusalOf(const HttpRequestSpec& spec) const {
        if (spec.url.empty()) return "Empty URL";
        if (HasLineBreakOrNul(spec.url)) return "URL contains a line break";
        for (const auto& [name, value] : spec.headers) {
            // A line break in a header would let a value (the token comes from the server) forge
            // further headers on the wire.
            if (name.empty() || HasLineBreakOrNul(name) || name.find(':') != std::string::npos ||
                HasLineBreakOrNul(value)) {
                return "Invalid request header";
            }
        }
        return {};
    }

    // Gathers the result of every option, so a single failure makes the whole setup fail; Send
    // then frees what was built. libcurl copies the string options, but not the post body or the
    // header list, which is why the transfer owns those two.
    bool Configure(Transfer& t, const HttpRequestSpec& spec) {
        CURL* e = t.easy;
        auto ok = [](CURLcode c) { return c == CURLE_OK; };
        bool good = true;
        good &= ok(curl_easy_setopt(e, CURLOPT_URL, spec.url.c_str()));
        // Keeps libcurl's other protocols, such as file, from being reached through a URL.
        good &= ok(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
        good &= ok(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L));
        // Stops libcurl from using signals for timeouts, which would disturb a program with
        // several threads.
        good &= ok(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
        good &= ok(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
        // The value 2 demands that the certificate matches the host name.
        good &= ok(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
        if (!options.caBundlePath.empty()) good &= ok(curl_easy_setopt(e, CURLOPT_CAINFO, options.caBundlePath.c_str()));

        long totalMs = spec.timeoutSeconds > 0 ? static_cast<long>(spec.timeoutSeconds) * 1000L
                                               : static_cast<long>(options.totalTimeoutMs);
        // Connecting never gets longer than the whole request: a connect limit of 10000 ms with a
        // 5 second request timeout becomes 5000 ms.
        long connectMs = std::min<long>(options.connectTimeoutMs, totalMs);
        good &= ok(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, totalMs));
        good &= ok(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectMs));

        good &= ok(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnBody));
        good &= ok(curl_easy_setopt(e, CURLOPT_WRITEDATA, &t));
        good &= ok(curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::OnHeaderLine));
        good &= ok(curl_easy_setopt(e, CURLOPT_HEADERDATA, &t));
        good &= ok(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer));
        good &= ok(curl_easy_setopt(e, CURLOPT_PRIVATE, &t));

        if (spec.method != HttpMethod::Get) {
            // Copied into the transfer because libcurl only keeps the pointer, while the spec is
            // gone once Send returns.
            t.body = spec.body;
            good &= ok(curl_easy_setopt(e, CURLOPT_POST, 1L));
            good &= ok(curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data()));
            // With an explicit size, a body containing NUL bytes is sent whole.
            good &= ok(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size())));
            // PUT reuses the POST setup and replaces only the verb on the request line.
            if (spec.method == HttpMethod::Put) good &= ok(curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT"));
        }

        for (const auto& [name, value] : spec.headers) {
            // "Name;" is libcurl's way to send a header with an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            // On failure curl_slist_append returns null and leaves the old list intact, so the
            // result goes into a separate variable and FreeTransfer can still release what
            // t.headers holds.
            curl_slist* grown = curl_slist_append(t.headers, line.c_str());
            if (grown == nullptr) return false;
            t.headers = grown;
        }
        // Bodies go out at once; waiting for "100 Continue" only adds a round trip.
        if (spec.method != HttpMethod::Get) {
            curl_slist* grown = curl_slist_append(t.headers, "Expect:");
            if (grown == nullptr) return false;
            t.headers = grown;
        }
        good &= ok(curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers));
        return good;
    }

    // Must run before FreeTransfer, since it asks the easy handle for the response code, and only
    // once, since it moves the response out. The code stays 0 when no response arrived.
    Ended Outcome(Transfer& t, CURLcode result) {
        long code = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
        Ended out{t.request, HttpStatus::Succeed, code, std::move(t.response), {}};
        // Tested first: the stop made by OnBody reaches us as a write error and would otherwise be
        // reported as a connection error.
        if (t.tooLarge) {
            out.status = HttpStatus::DataProcessingError;
            out.error = "Response exceeds " + std::to_string(t.maxBytes) + " bytes";
        } else if (result == CURLE_BAD_CONTENT_ENCODING) {
            out.status = HttpStatus::DataProcessingError;
            // The error buffer holds the more precise text but may be empty, in which case the
            // general text for the result code is used.
            out.error = t.errorBuffer[0] != '\0' ? t.errorBuffer : curl_easy_strerror(result);
        } else if (result != CURLE_OK) {
            out.status = HttpStatus::ConnectionError;
            out.error = t.errorBuffer[0] != '\0' ? t.errorBuffer : curl_easy_strerror(result);
        } else if (code < 200 || code > 299) {
            // Redirects are not followed, so a 3xx is no answer to what was asked: its body
            // (a "moved" page) must never pass for the record the caller wanted.
            out.status = HttpStatus::ProtocolError;
            out.error = !t.statusLine.empty() ? t.statusLine : "HTTP " + std::to_string(code);
        }
        return out;
    }

    HttpClientOptions options;
    CURLM* multi = nullptr;
    Host* host = nullptr;
    int phaseHandler = 0;
    HttpRequestId nextId = 1;
    std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers;
    std::vector<Ended> ended;  // outcomes waiting for the next Poll()
    bool polling = false;
};

HttpClient::HttpClient(HttpClientOptions options) : _impl(std::make_unique<Impl>(std::move(options))) {}

// Detaching first removes the phase handler, whose lambda holds this client, before the transfers
// are torn down. A host that is still attached must therefore be alive here.
HttpClient::~HttpClient() { Detach(); }

const HttpClientOptions& HttpClient::Options() const { return _impl->options; }

// Always returns a request handle, even for a refused request; the caller learns of the refusal
// when the next Poll finishes it with a ConnectionError and code 0.
HttpRequestHandle HttpClient::Send(HttpRequestSpec spec) {
    auto& impl = *_impl;
    auto request = std::make_shared<HttpRequest>(this, impl.nextId++, spec.method, spec.url);
    request->MarkInProgress();

    std::string refusal = impl.RefusalOf(spec);
    if (refusal.empty() && impl.multi == nullptr) refusal = "HTTP client could not start";
    auto transfer = std::make_unique<Impl::Transfer>();
    transfer->request = request;
    // A limit in the spec overrides the client's default for this request alone.
    transfer->maxBytes = spec.maxResponseBytes.value_or(impl.options.maxResponseBytes);
    if (refusal.empty()) {
        transfer->easy = curl_easy_init();
        if (transfer->easy == nullptr || !impl.Configure(*transfer, spec) ||
            curl_multi_add_handle(impl.multi, transfer->easy) != CURLM_OK) {
            refusal = "Could not set up the request";
        }
    }
    if (!refusal.empty()) {
        impl.FreeTransfer(*transfer);
        impl.ended.push_back({request, HttpStatus::ConnectionError, 0, {}, refusal});
        return request;
    }
    impl.transfers.emplace(request->Id(), std::move(transfer));
    return request;
}

// False also for a request that has already ended but whose outcome is still waiting, so a result
// once recorded is not replaced by an abort.
bool HttpClient::Cancel(HttpRequestId id) {
    auto& impl = *_impl;
    auto it = impl.transfers.find(id);
    if (it == impl.transfers.end()) return false;
    auto transfer = std::move(it->second);
    impl.transfers.erase(it);
    impl.FreeTransfer(*transfer);
    impl.ended.push_back({transfer->request, HttpStatus::ConnectionError, 0, {}, "Request aborted"});
    return true;
}

void HttpClient::Poll() {
    auto& impl = *_impl;
    if (impl.polling) return;  // a completion handler that polls again would re-enter libcurl
    impl.polling = true;
    // Clears the flag on every way out, including an exception from a handler; otherwise later
    // polls would return at once for good.
    struct PollingGuard {
        bool& flag;
        ~PollingGuard() { flag = false; }
    } guard{impl.polling};

    if (!impl.transfers.empty()) {
        int running = 0;
        // Does only the work that is possible right now and returns, so long transfers spread over
        // many polls.
        curl_multi_perform(impl.multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(impl.multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Impl::Transfer* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            // Copied out now, because the message is no longer valid once FreeTransfer removes its
            // handle from the multi handle.
            CURLcode result = msg->data.result;
            if (raw == nullptr) continue;
            auto it = impl.transfers.find(raw->request->Id());
            if (it == impl.transfers.end()) continue;
            // Taking ownership out of the map keeps the transfer alive for Outcome and
            // FreeTransfer after its entry is erased.
            auto transfer = std::move(it->second);
            impl.transfers.erase(it);
            impl.ended.push_back(impl.Outcome(*transfer, result));
            impl.FreeTransfer(*transfer);
        }
    }

    // Handlers may send, cancel or drop requests; they run after the client's books are closed.
    auto ended = std::move(impl.ended);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly. Outcomes added
    // by handlers during the loop below collect here and are told at the next poll.
    impl.ended.clear();
    for (size_t i = 0; i < ended.size(); ++i) {
        HttpRequestHandle keep = ended[i].request;
        // If the second of four outcomes throws, the third and fourth go back in front of any that
        // handlers added meanwhile, which keeps the order. The one that threw is not told again.
        try {
            keep->Finish(ended[i].status, ended[i].code, std::move(ended[i].response), std::move(ended[i].error));
        } catch (...) {
            // The host logs the exception and goes on; the outcomes not yet told wait for the
            // next poll instead of being lost.
            impl.ended.insert(impl.ended.begin(), std::make_move_iterator(ended.begin() + static_cast<std::ptrdiff_t>(i) + 1),
                              std::make_move_iterator(ended.end()));
            throw;
        }
    }
}

// Counts running transfers and outcomes not yet picked up. Outcomes Poll is delivering at the
// moment are in neither container, so a handler does not see them counted.
int32_t HttpClient::PendingCount() const {
    return static_cast<int32_t>(_impl->transfers.size() + _impl->ended.size());
}

// Detaching first leaves a client with at most one handler, so it is not polled twice per frame or
// by two hosts.
void HttpClient::AttachTo(Host& host) {
    Detach();
    _impl->host = &host;
    _impl->phaseHandler = host.AddPhaseHandler(FramePhase::Network, [this] { Poll(); });
}

// Does nothing when no host is attached, so it can be called repeatedly. It has to run before the
// host goes away, since only a plain pointer to it is kept.
void HttpClient::Detach() {
    if (_impl->host != nullptr) _impl->host->RemovePhaseHandler(_impl->phaseHandler);
    _impl->host = nullptr;
    _impl->phaseHandler = 0;
}

}  // namespace QXGame::Platform
