#pragma once
// The engine's HTTP client. Exchanges run inside libcurl's multi interface and are advanced by
// Poll(), once per frame in the Network phase, so every completion handler runs on the main
// thread and no thread of ours ever touches game state.
//
// Request headers are never written to the log: they carry the player's login token.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/HttpRequest.h"

namespace QXGame::Platform {

class Host;

// The seam the game codes against; tests substitute a fake.
class IHttpClient {
public:
    IHttpClient();
    virtual ~IHttpClient();
    IHttpClient(const IHttpClient&) = delete;
    IHttpClient& operator=(const IHttpClient&) = delete;

    // The most recently constructed client that is still alive, or nullptr.
    static IHttpClient* Current();

    // Starts the exchange and returns its handle at once. Every outcome, including a request
    // refused before it went out, is reported through the handle's completion handlers from
    // a later Poll(), never from inside Send().
    virtual HttpRequestHandle Send(HttpRequestSpec spec) = 0;
    // Aborts a running exchange; it ends as ConnectionError "Request aborted" and its handlers
    // run from the next Poll(). False when the id is unknown or the exchange has already ended.
    virtual bool Cancel(HttpRequestId id) = 0;
    // Advances every exchange without blocking and runs the handlers of those that ended.
    virtual void Poll() = 0;
    // Exchanges not yet reported (running, or ended and waiting for the next Poll()).
    virtual int32_t PendingCount() const = 0;
};

struct HttpClientOptions {
    // Finite defaults: a request that names no timeout still cannot hang the game forever.
    int32_t connectTimeoutMs = 10000;
    int32_t totalTimeoutMs = 30000;
    int64_t maxResponseBytes = 64LL * 1024 * 1024;
    // Certificate authorities for TLS verification; empty uses the system's store.
    std::string caBundlePath;
};

class HttpClient final : public IHttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient() override;

    // Polls once per frame in the host's Network phase until Detach() or this client goes
    // away. The host must outlive the attachment (the game makes the client after its host).
    void AttachTo(Host& host);
    void Detach();

    HttpRequestHandle Send(HttpRequestSpec spec) override;
    bool Cancel(HttpRequestId id) override;
    void Poll() override;
    int32_t PendingCount() const override;

    const HttpClientOptions& Options() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace QXGame::Platform
