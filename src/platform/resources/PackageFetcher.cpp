/*
 * Brings a package's files from a web server to local storage, guided by a manifest that lists
 * each file's path, size and SHA-256. The usual order is RequestVersion, UpdateManifest, Download,
 * which Fetch chains; LoadCachedManifest can replace the first two with a manifest kept earlier.
 * One operation runs at a time: Begin claims the shared Impl, Get sends requests whose handlers
 * carry the work on, and End clears the state and reports the result. File content is compared
 * with the manifest before it is written, and again from disk when MissingFiles decides what to
 * download.
 */
#include "platform/resources/PackageFetcher.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <deque>
#include <map>
#include <set>

#include "platform/storage/FileSystem.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpUrlRules.h"
#include "platform/resources/AssetPath.h"

namespace QXGame::Platform {

namespace {

constexpr int64_t kMaxFileBytes = 1LL << 30;
constexpr int64_t kMaxManifestBytes = 16LL << 20;
// Wider than the 64 characters IsValidVersion accepts, which leaves room for blanks around the
// version that TrimmedView removes.
constexpr int64_t kMaxVersionBytes = 256;
constexpr size_t kMaxManifestFiles = 100000;

std::string Lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsHex64(std::string_view text) {
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// A version becomes both a file name under "manifests" and a query value, so separators, the two
// dot folders and characters that need escaping are refused.
bool IsValidVersion(std::string_view version) {
    if (version.empty() || version.size() > 64 || version == "." || version == "..") return false;
    return std::all_of(version.begin(), version.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
}

std::string_view TrimmedView(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Escapes byte by byte but keeps '/', so folders survive: "ui/a b.png" becomes "ui/a%20b.png",
// where the space 0x20 splits into digits 2 and 0. A multi-byte UTF-8 character becomes several
// escapes.
std::string PercentEncodedPath(std::string_view path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : path) {
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 15]);
        }
    }
    return out;
}

std::string ParentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Temp file, fsync, rename over the target, fsync the folder: the target is either the old
// file or the whole new one, never a torn mix.
FsStatus WriteAtomically(IFileSystem& fs, const std::string& path, std::string_view data) {
    const std::string dir = ParentOf(path);
    // Asset paths may name subfolders that do not exist yet.
    FsStatus status = fs.CreateDirectories(dir);
    if (!status.Ok()) return status;
    // The temp file sits in the target's own folder, since a rename replaces its target in one
    // step only within a file system.
    const std::string temp = path + ".part";
    status = fs.WriteFile(temp, data);
    // The data has to reach the disk before the rename; otherwise a power loss could leave the
    // final name pointing at incomplete content.
    if (status.Ok()) status = fs.FsyncFile(temp);
    if (status.Ok()) status = fs.Rename(temp, path);
    if (!status.Ok()) {
        // The result of this cleanup is ignored, so the caller sees the error that stopped the
        // write.
        fs.Remove(temp);
        return status;
    }
    // A failure here is reported although the new file already stands under its final name.
    return fs.FsyncDir(dir);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::string Sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // The chain stops at the first step that fails, and EVP_MD_CTX_free accepts null, so a single
    // free serves every outcome.
    bool ok = ctx != nullptr && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 &&
              EVP_DigestUpdate(ctx, data.data(), data.size()) == 1 && EVP_DigestFinal_ex(ctx, digest, &length) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) return {};  // matches no manifest entry, so nothing unverified is ever accepted
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 15]);
    }
    return out;
}

// Reads one file per line as path, size and hash, and gives up at the first bad line, so a caller
// never gets a partial manifest. Blank lines and lines starting with '#' are skipped but still
// counted in the error's line number. Empty text gives a manifest with no files.
std::optional<PackageManifest> PackageManifest::Parse(std::string_view text, std::string& error) {
    PackageManifest manifest;
    std::set<std::string, std::less<>> seen;
    size_t pos = 0;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        error = "manifest line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // A last line without a newline sets pos to the end, which finishes the loop after that
        // line is handled.
        pos = end == std::string_view::npos ? text.size() : end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;

        size_t tab1 = line.find('\t');
        // For "ui/a.png", tab, "120", tab, hash: tab1 is 8, tab2 is 12 and the hash starts at 13.
        // Without a first tab, tab2 is npos too, so one test below covers both missing tabs.
        size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos) {
            return fail("expected path, size and SHA-256 separated by tabs");
        }
        std::string_view path = line.substr(0, tab1);
        std::string_view sizeText = line.substr(tab1 + 1, tab2 - tab1 - 1);
        std::string_view hash = line.substr(tab2 + 1);
        if (!IsSafeAssetPath(path)) return fail("unsafe path '" + std::string(path) + "'");
        int64_t size = -1;
        // from_chars stops at the first character that is not part of the number, so sizeEnd must
        // reach the end of the field: "12a" is refused. A number too large for 64 bits comes back
        // through ec.
        auto [sizeEnd, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
        if (sizeText.empty() || ec != std::errc() || sizeEnd != sizeText.data() + sizeText.size() || size < 0 ||
            size > kMaxFileBytes) {
            return fail("bad size '" + std::string(sizeText) + "'");
        }
        if (!IsHex64(hash)) return fail("bad SHA-256");
        // Paths must be unique because Download counts attempts per path and each path maps to one
        // local file.
        if (!seen.insert(std::string(path)).second) return fail("duplicate path '" + std::string(path) + "'");
        if (manifest.files.size() >= kMaxManifestFiles) return fail("too many files");
        // The hash is lowered because Sha256Hex writes lowercase digits and the later comparisons
        // are exact.
        manifest.files.push_back({std::string(path), size, Lower(hash)});
    }
    return manifest;
}

// Writes the form Parse reads back. Comments, blank lines and carriage returns of the received
// text are not kept.
std::string PackageManifest::ToText() const {
    std::string out;
    for (const auto& f : files) out += f.path + "\t" + std::to_string(f.size) + "\t" + f.sha256 + "\n";
    return out;
}

// The pointer refers into files, so it is good only until that list changes or the manifest is
// replaced.
const PackageFile* PackageManifest::Find(std::string_view path) const {
    for (const auto& f : files)
        if (f.path == path) return &f;
    return nullptr;
}

const char* PackageFetchErrorName(PackageFetchError error) {
    // With no default case, compilers can warn when a new error has no name here.
    switch (error) {
        case PackageFetchError::None: return "none";
        case PackageFetchError::RefusedUrl: return "refused url";
        case PackageFetchError::Busy: return "busy";
        case PackageFetchError::ServerUnreachable: return "server unreachable";
        case PackageFetchError::HttpError: return "http error";
        case PackageFetchError::BadVersion: return "bad version";
        case PackageFetchError::BadManifest: return "bad manifest";
        case PackageFetchError::NoManifest: return "no manifest";
        case PackageFetchError::TamperedFile: return "tampered file";
        case PackageFetchError::StorageError: return "storage error";
        case PackageFetchError::Cancelled: return "cancelled";
    }
    return "unknown";
}

bool PackageFetcher::IsAllowedBaseUrl(std::string_view url) { return IsHttpsOrLoopbackUrl(url); }

// ---------------------------------------------------------------------------------------------

struct PackageFetcher::Impl : std::enable_shared_from_this<PackageFetcher::Impl> {
    Impl(IHttpClient& c, IFileSystem& f, PackageFetcherOptions o) : client(c), fs(f), options(std::move(o)) {
        base = options.baseUrl;
        while (!base.empty() && base.back() == '/') base.pop_back();
    }

    IHttpClient& client;
    IFileSystem& fs;
    PackageFetcherOptions options;
    std::string base;

    // The manifest and its version are replaced together, and only after a successful parse, so a
    // failed update leaves the earlier pair in use.
    std::optional<PackageManifest> manifest;
    std::string manifestVersion;

    // The running operation.
    bool busy = false;
    // Goes up with each Begin, letting a completion from an earlier operation be recognised and
    // dropped.
    uint64_t operation = 0;
    PackageFetchCallback done;
    std::vector<HttpRequestHandle> inflight;

    // The running download.
    std::deque<PackageFile> queue;
    // Requests started per path in this download, the first attempt included.
    std::map<std::string, int32_t> tries;
    PackageDownloadLimits limits;
    // Requests sent whose result has not reached OnFile yet.
    int32_t active = 0;
    int32_t stored = 0;

    // The version is not part of this path, so a file that is unchanged between versions is found
    // in place and not downloaded again.
    std::string FilePath(std::string_view path) const { return JoinPath(JoinPath(options.dataDir, "files"), path); }
    std::string ManifestPath(std::string_view version) const {
        return JoinPath(JoinPath(options.dataDir, "manifests"), version);
    }

    static PackageFetchResult Failure(PackageFetchError error, std::string message) {
        PackageFetchResult r;
        r.error = error;
        r.message = std::move(message);
        return r;
    }

    // False (and `d` has been told why) when no operation can start now.
    bool Begin(PackageFetchCallback& d) {
        if (!IsAllowedBaseUrl(base)) {
            if (d) d(Failure(PackageFetchError::RefusedUrl, "refused base address '" + base +
                                                                "': only https://, or http:// on a loopback host"));
            return false;
        }
        // A refused caller is told through its own callback; the running operation and its
        // callback are left alone.
        if (busy) {
            if (d) d(Failure(PackageFetchError::Busy, "another package operation is running"));
            return false;
        }
        busy = true;
        ++operation;
        // The callback is taken only on success, so callers must not use theirs after Begin
        // returns true.
        done = std::move(d);
        return true;
    }

    // Every started operation finishes here, whether it succeeds, fails or is cancelled. The
    // callback comes last, after busy is cleared, so it may start the next operation at once;
    // Fetch depends on this order.
    void End(PackageFetchResult result) {
        DropInflight();
        queue.clear();
        tries.clear();
        active = 0;
        busy = false;
        auto callback = std::move(done);
        // A moved-from std::function has an unspecified state, so it is emptied explicitly.
        done = nullptr;
        if (callback) callback(result);
    }

    void DropInflight() {
        // The list is moved out first, so a change to inflight during Release cannot disturb the
        // loop.
        auto requests = std::move(inflight);
        inflight.clear();
        for (auto& r : requests) r->Release();
    }

    // Sends a GET and runs `then` only if the operation that sent it is still the current one.
    // maxBytes sets the response limit on the request.
    void Get(const std::string& url, int64_t maxBytes, std::function<void(HttpRequest&)> then) {
        HttpRequestSpec spec;
        spec.method = HttpMethod::Get;
        spec.url = url;
        spec.timeoutSeconds = options.timeoutSeconds;
        spec.maxResponseBytes = maxBytes;
        HttpRequestHandle request = client.Send(std::move(spec));
        inflight.push_back(request);
        // A weak pointer keeps a pending request from prolonging the life of Impl. Once locked,
        // self holds Impl until the handler returns, which is why the handlers can use a plain
        // reference or this.
        std::weak_ptr<Impl> weak = weak_from_this();
        uint64_t op = operation;
        request->OnCompleted([weak, op, then = std::move(then)](HttpRequest& r) {
            auto self = weak.lock();
            if (!self || !self->busy || self->operation != op) return;
            std::erase_if(self->inflight, [&](const HttpRequestHandle& h) { return h.get() == &r; });
            then(r);
        });
    }

    // The failure for a request that did not bring a 200; nothing when it did.
    static std::optional<PackageFetchResult> TransportFailure(const HttpRequest& r, PackageFetchError tooLarge) {
        switch (r.Status()) {
            case HttpStatus::Succeed:
                // Other success codes count as failures too: a 204 or 206 would not carry the
                // whole content.
                if (r.ResponseCode() == 200) return std::nullopt;
                return Failure(PackageFetchError::HttpError,
                               r.Url() + " answered " + std::to_string(r.ResponseCode()) + " instead of 200");
            case HttpStatus::ProtocolError:
                return Failure(PackageFetchError::HttpError, r.Url() + " answered " + r.Error());
            case HttpStatus::DataProcessingError:
                // The caller picks this error by what it asked for: BadVersion, BadManifest or
                // TamperedFile.
                return Failure(tooLarge, r.Url() + ": " + r.Error());
            default:
                return Failure(PackageFetchError::ServerUnreachable, "cannot reach " + r.Url() + ": " + r.Error());
        }
    }

    // Reads and hashes the file each time instead of remembering earlier results, so a file
    // changed or cut short on disk counts as missing. The size is compared first, which spares
    // hashing a file of the wrong length.
    bool IsStored(const PackageFile& file) const {
        std::string data;
        FsStatus status = fs.ReadFile(FilePath(file.path), data, static_cast<size_t>(file.size));
        return status.Ok() && static_cast<int64_t>(data.size()) == file.size && Sha256Hex(data) == file.sha256;
    }

    void StartNextFiles() {
        // A limit of zero or less is treated as one, or the queue would never drain. busy is
        // tested on every pass because End may have closed the operation.
        while (busy && active < std::max(1, limits.maxConcurrent) && !queue.empty()) {
            PackageFile file = std::move(queue.front());
            queue.pop_front();
            ++active;
            ++tries[file.path];
            std::string url = base + "/" + PercentEncodedPath(file.path);
            // The manifest size doubles as the response limit. The handler keeps its own copy of
            // the entry, as the queue no longer holds it and a retry needs it.
            Get(url, file.size, [this, file](HttpRequest& r) { OnFile(file, r); });
        }
        // Success means nothing is queued and nothing is under way. With no missing files this is
        // reached at once, so the callback runs before Download returns, with filesStored at 0.
        if (busy && active == 0 && queue.empty()) {
            PackageFetchResult result;
            result.version = manifestVersion;
            result.filesStored = stored;
            End(result);
        }
    }

    // Handles one finished request: store the file, queue it again or end the download, then let
    // StartNextFiles fill the freed slot.
    void OnFile(const PackageFile& file, HttpRequest& r) {
        --active;
        std::optional<PackageFetchResult> failure = TransportFailure(r, PackageFetchError::TamperedFile);
        if (!failure) {
            const std::string& data = r.ResponseText();
            if (static_cast<int64_t>(data.size()) != file.size) {
                failure = Failure(PackageFetchError::TamperedFile,
                                  "'" + file.path + "' is " + std::to_string(data.size()) + " bytes, the manifest says " +
                                      std::to_string(file.size));
            } else if (Sha256Hex(data) != file.sha256) {
                failure = Failure(PackageFetchError::TamperedFile, "'" + file.path + "' does not match its SHA-256");
            } else {
                FsStatus status = WriteAtomically(fs, FilePath(file.path), data);
                if (!status.Ok()) {
                    // A storage error ends the download without using up the retries, unlike a
                    // failed or mismatched response.
                    End(Failure(PackageFetchError::StorageError, "cannot store '" + file.path + "': " + status.message));
                    return;
                }
                ++stored;
            }
        }
        if (failure) {
            // With retries at 2, attempts 1 and 2 go back to the queue and a failed attempt 3 ends
            // the download. A negative value means a single attempt.
            if (tries[file.path] <= std::max(0, limits.retries)) {
                // A retry goes to the back, behind the files still waiting.
                queue.push_back(file);
            } else {
                // End releases the other requests. Files already stored stay, so a later Download
                // finds them and asks only for the rest.
                End(*failure);
                return;
            }
        }
        StartNextFiles();
    }
};

PackageFetcher::PackageFetcher(IHttpClient& client, IFileSystem& files, PackageFetcherOptions options)
    : _impl(std::make_shared<Impl>(client, files, std::move(options))) {}

PackageFetcher::~PackageFetcher() {
    // Clearing the callback first means a caller hears nothing from an operation cut off by
    // destruction.
    _impl->done = nullptr;
    _impl->DropInflight();
}

void PackageFetcher::RequestVersion(PackageFetchCallback done, std::optional<int64_t> timeStampMs) {
    Impl& impl = *_impl;
    // When Begin returns false it has already told the caller why.
    if (!impl.Begin(done)) return;
    std::string url = impl.base + "/version";
    if (timeStampMs) url += "?t=" + std::to_string(*timeStampMs);
    impl.Get(url, kMaxVersionBytes, [&impl](HttpRequest& r) {
        if (auto failure = Impl::TransportFailure(r, PackageFetchError::BadVersion)) {
            impl.End(*failure);
            return;
        }
        // The view points into the response text, so the result below takes its own copy.
        std::string_view version = TrimmedView(r.ResponseText());
        if (!IsValidVersion(version)) {
            impl.End(Impl::Failure(PackageFetchError::BadVersion, "bad package version from " + r.Url()));
            return;
        }
        PackageFetchResult result;
        result.version = std::string(version);
        impl.End(result);
    });
}

void PackageFetcher::UpdateManifest(const std::string& version, PackageFetchCallback done) {
    Impl& impl = *_impl;
    if (!impl.Begin(done)) return;
    // Checked after Begin, so a bad version is reported through End like other failures, and a
    // busy fetcher answers Busy first.
    if (!IsValidVersion(version)) {
        impl.End(Impl::Failure(PackageFetchError::BadVersion, "bad package version '" + version + "'"));
        return;
    }
    // IsValidVersion leaves nothing in a version that needs escaping in a query.
    impl.Get(impl.base + "/manifest?version=" + version, kMaxManifestBytes, [&impl, version](HttpRequest& r) {
        if (auto failure = Impl::TransportFailure(r, PackageFetchError::BadManifest)) {
            impl.End(*failure);
            return;
        }
        std::string error;
        std::optional<PackageManifest> parsed = PackageManifest::Parse(r.ResponseText(), error);
        if (!parsed) {
            impl.End(Impl::Failure(PackageFetchError::BadManifest, r.Url() + ": " + error));
            return;
        }
        // The manifest is kept on disk before it is adopted in memory; if the write fails, the
        // previous manifest stays current.
        FsStatus status = WriteAtomically(impl.fs, impl.ManifestPath(version), parsed->ToText());
        if (!status.Ok()) {
            impl.End(Impl::Failure(PackageFetchError::StorageError, "cannot keep the manifest: " + status.message));
            return;
        }
        impl.manifest = std::move(parsed);
        impl.manifestVersion = version;
        PackageFetchResult result;
        result.version = version;
        impl.End(result);
    });
}

// Works without the network and without Begin, so it answers directly and does not look at the
// base address. On refusal the current manifest is left as it was.
bool PackageFetcher::LoadCachedManifest(const std::string& version, std::string* error) {
    Impl& impl = *_impl;
    auto refuse = [&](std::string why) {
        if (error != nullptr) *error = std::move(why);
        return false;
    };
    if (impl.busy) return refuse("another package operation is running");
    if (!IsValidVersion(version)) return refuse("bad package version '" + version + "'");
    std::string text;
    FsStatus status = impl.fs.ReadFile(impl.ManifestPath(version), text, static_cast<size_t>(kMaxManifestBytes));
    if (!status.Ok()) return refuse("no manifest kept for version '" + version + "': " + status.message);
    std::string parseError;
    // The kept text goes through the same checks as a received one, so a damaged file is refused
    // here.
    std::optional<PackageManifest> parsed = PackageManifest::Parse(text, parseError);
    if (!parsed) return refuse("kept manifest of version '" + version + "': " + parseError);
    impl.manifest = std::move(parsed);
    impl.manifestVersion = version;
    return true;
}

// Reads and hashes the listed files before returning, so the cost grows with the package. An empty
// list means either that all files are stored or that there is no manifest; Manifest() tells the
// two apart.
std::vector<PackageFile> PackageFetcher::MissingFiles() const {
    std::vector<PackageFile> missing;
    if (!_impl->manifest) return missing;
    for (const auto& file : _impl->manifest->files)
        if (!_impl->IsStored(file)) missing.push_back(file);
    return missing;
}

void PackageFetcher::Download(PackageFetchCallback done, PackageDownloadLimits limits) {
    Impl& impl = *_impl;
    if (!impl.Begin(done)) return;
    // A manifest must come first, from UpdateManifest or LoadCachedManifest.
    if (!impl.manifest) {
        impl.End(Impl::Failure(PackageFetchError::NoManifest, "no manifest has been brought up"));
        return;
    }
    std::vector<PackageFile> missing = MissingFiles();
    impl.queue.assign(missing.begin(), missing.end());
    impl.limits = limits;
    // End does not reset this count, so each download starts it from zero here.
    impl.stored = 0;
    impl.StartNextFiles();
}

// Runs three separate operations, each started from the callback of the one before. A step that
// fails passes its result to done and the chain stops, so done hears one final result.
void PackageFetcher::Fetch(PackageFetchCallback done, PackageDownloadLimits limits) {
    std::weak_ptr<Impl> weak = _impl;
    RequestVersion([this, weak, done, limits](const PackageFetchResult& versionResult) {
        if (!versionResult.Ok() || weak.expired()) {
            if (done) done(versionResult);
            return;
        }
        UpdateManifest(versionResult.version, [this, weak, done, limits](const PackageFetchResult& manifestResult) {
            if (!manifestResult.Ok() || weak.expired()) {
                if (done) done(manifestResult);
                return;
            }
            Download(done, limits);
        });
    });
}

void PackageFetcher::Cancel() {
    // Does nothing when idle. During Fetch it ends the current step, and the Cancelled result
    // stops the steps that would follow.
    if (_impl->busy) _impl->End(Impl::Failure(PackageFetchError::Cancelled, "cancelled"));
}

bool PackageFetcher::Busy() const { return _impl->busy; }

// The pointer is good until another manifest is adopted or the fetcher is destroyed.
const PackageManifest* PackageFetcher::Manifest() const { return _impl->manifest ? &*_impl->manifest : nullptr; }

const std::string& PackageFetcher::ManifestVersion() const { return _impl->manifestVersion; }

// Gives a path only for files the current manifest lists, and an empty string otherwise. It does
// not look at the disk, so the file may not be downloaded yet.
std::string PackageFetcher::LocalPath(std::string_view path) const {
    if (!_impl->manifest || _impl->manifest->Find(path) == nullptr) return {};
    return _impl->FilePath(path);
}

}  // namespace QXGame::Platform
