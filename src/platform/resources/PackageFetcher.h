#pragma once
// Fetches the asset package from the content server for host play: the version text, the
// manifest, then every file the local cache lacks. Each file is checked against the manifest's
// size and SHA-256 before it is stored, and stored by an atomic replace, so the cache only ever
// holds whole, verified files.
//
// Server layout under a base address B:
//   B/version    the package version, one line (letters, digits, '.', '_' and '-')
//   B/manifest   the manifest of that version (format below)
//   B/<path>     each file, by its manifest path (each segment percent-encoded)
//
// Manifest text, UTF-8, one file per line, fields separated by one tab:
//   <relative path>\t<size in bytes, decimal>\t<SHA-256 of the contents, 64 hex digits>
// Empty lines and lines starting with '#' are skipped; a trailing '\r' is ignored. Paths use
// '/' between segments; a manifest with an absolute path, a "." or ".." segment, an empty
// segment, a backslash, a control character or a duplicate path is refused as a whole.
//
// Local layout under the data folder D:
//   D/files/<path>         the verified files
//   D/manifests/<version>  each manifest brought up, kept for offline start-ups
//
// Only HTTPS is spoken; plain http:// is allowed for loopback hosts only (127.0.0.0/8,
// localhost, [::1]), which is what tests use. A refused base address makes no connection.
//
// Every operation reports exactly once through its callback: at once when it cannot start
// (refused address, busy, no manifest, nothing to do), otherwise from the HTTP client's poll.
// Every request has a finite timeout, so no operation waits silently.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QXGame::Platform {

class IHttpClient;
class IFileSystem;

struct PackageFile {
    std::string path;
    int64_t size = 0;
    std::string sha256;  // lower-case hex
};

struct PackageManifest {
    std::vector<PackageFile> files;

    // Nothing, with `error` naming the first bad line, when the text is not a valid manifest.
    static std::optional<PackageManifest> Parse(std::string_view text, std::string& error);
    std::string ToText() const;
    const PackageFile* Find(std::string_view path) const;
};

// Lower-case hex SHA-256 of `data`.
std::string Sha256Hex(std::string_view data);

enum class PackageFetchError {
    None,
    RefusedUrl,         // not https://, and not a loopback http:// address
    Busy,               // another operation of this fetcher is running
    ServerUnreachable,  // no answer (refused, timed out, TLS failure)
    HttpError,          // the server answered with an error status
    BadVersion,         // the version text is empty, too long or has other characters
    BadManifest,        // the manifest does not parse, or none is cached for that version
    NoManifest,         // Download() before a manifest was brought up
    TamperedFile,       // a file's size or SHA-256 differs from the manifest
    StorageError,       // a file could not be written to the data folder
    Cancelled,
};

const char* PackageFetchErrorName(PackageFetchError error);

struct PackageFetchResult {
    PackageFetchError error = PackageFetchError::None;
    std::string message;  // says what failed and where, for the log
    std::string version;  // RequestVersion, UpdateManifest, Fetch: the version in hand
    int32_t filesStored = 0;  // Download, Fetch

    bool Ok() const { return error == PackageFetchError::None; }
};

using PackageFetchCallback = std::function<void(const PackageFetchResult&)>;

struct PackageFetcherOptions {
    std::string baseUrl;  // a trailing '/' is dropped
    std::string dataDir;
    int32_t timeoutSeconds = 60;  // per request
};

struct PackageDownloadLimits {
    int32_t maxConcurrent = 10;
    int32_t retries = 3;  // further tries per file after the first
};

class PackageFetcher {
public:
    PackageFetcher(IHttpClient& client, IFileSystem& files, PackageFetcherOptions options);
    // Abandons whatever is running; its callback does not run.
    ~PackageFetcher();
    PackageFetcher(const PackageFetcher&) = delete;
    PackageFetcher& operator=(const PackageFetcher&) = delete;

    static bool IsAllowedBaseUrl(std::string_view url);

    // GET B/version; the result carries the version. With a time stamp (Unix ms from the
    // host's clock) the request is B/version?t=<stamp>, so no cache in between answers it.
    void RequestVersion(PackageFetchCallback done, std::optional<int64_t> timeStampMs = std::nullopt);
    // GET B/manifest?version=<version> as the manifest of `version`; on success it is the current
    // manifest and is kept under D/manifests/<version>. The version goes with the request so
    // that a server that has moved on since the version request still answers for this one
    // (and no cache in between answers for another).
    void UpdateManifest(const std::string& version, PackageFetchCallback done);
    // Makes the kept manifest of `version` current; false (and `error`) when there is none or it
    // does not parse. No connection is made.
    bool LoadCachedManifest(const std::string& version, std::string* error = nullptr);
    // Files of the current manifest that the cache lacks or holds with other contents.
    std::vector<PackageFile> MissingFiles() const;
    // Fetches MissingFiles(); reports success at once when there is nothing to fetch.
    void Download(PackageFetchCallback done, PackageDownloadLimits limits = {});
    // RequestVersion, UpdateManifest and Download in a row.
    void Fetch(PackageFetchCallback done, PackageDownloadLimits limits = {});
    // Ends the running operation; it reports Cancelled.
    void Cancel();

    bool Busy() const;
    const PackageManifest* Manifest() const;
    const std::string& ManifestVersion() const;
    // Where a manifest file lives in the cache; empty when the current manifest has no such path.
    std::string LocalPath(std::string_view path) const;

private:
    struct Impl;
    std::shared_ptr<Impl> _impl;
};

}  // namespace QXGame::Platform
