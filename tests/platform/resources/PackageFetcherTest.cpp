// The content-server fetcher against a loopback server: a good package lands verified on disk,
// tampered files and bad manifests are refused, a dead server is reported, and a plain-http
// address outside loopback is refused before any connection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/storage/FileSystem.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpTestServer.h"
#include "platform/resources/PackageFetcher.h"

namespace QXGame::Platform {
namespace {

using Testing::LoopbackHttpServer;
using Testing::PumpUntil;

// What the content server holds, by path under its base; shared with the server thread.
class ContentServer {
public:
    ContentServer() {
        // The pattern captures what follows /cdn/, slashes included, so dir/b.bin is a single key.
        // The handler runs on the server's threads and holds the lock for the whole answer,
        // because tests call Put and read the counters meanwhile.
        _http.Server().Get(R"(/cdn/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(_mutex);
            std::string path = req.matches[1];
            // Counted before the lookup, so a request that ends in 404 is a hit too.
            ++_hits[path];
            if (req.has_param("t")) _lastStamp = req.get_param_value("t");
            // A server that keeps each version's manifest answers for the version asked.
            if (req.has_param("version")) {
                _lastVersion = req.get_param_value("version");
                if (auto v = _files.find(path + "@" + _lastVersion); v != _files.end()) {
                    res.set_content(v->second, "application/octet-stream");
                    return;
                }
            }
            auto it = _files.find(path);
            if (it == _files.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        // Started last, since routes have to be in place before the server runs.
        _http.Start();
    }

    void Put(const std::string& path, std::string content) {
        std::lock_guard lock(_mutex);
        _files[path] = std::move(content);
    }
    int Hits(const std::string& path) {
        std::lock_guard lock(_mutex);
        // A path that was never asked for gives 0, as the map creates the missing counter with
        // that value.
        return _hits[path];
    }
    std::string LastStamp() {
        std::lock_guard lock(_mutex);
        return _lastStamp;
    }
    std::string LastVersion() {
        std::lock_guard lock(_mutex);
        return _lastVersion;
    }
    std::string Base() const { return _http.Base() + "/cdn"; }

private:
    LoopbackHttpServer _http;
    std::mutex _mutex;
    std::map<std::string, std::string> _files;
    std::map<std::string, int> _hits;
    std::string _lastStamp;
    std::string _lastVersion;
};

// One manifest line: path, size in bytes and SHA-256 in hex, parted by tabs. For a.txt holding
// alpha the size is 5. The hash comes from the content given here, so a test gets a mismatch by
// putting other bytes on the server.
std::string Line(const std::string& path, const std::string& content) {
    return path + "\t" + std::to_string(content.size()) + "\t" + Sha256Hex(content) + "\n";
}

// A file that cannot be opened reads as an empty string, so a test that cares whether a file
// exists has to ask the file system.
std::string ReadDisk(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PackageFetcherTest : public ::testing::Test {
protected:
    // The folder name holds the process id and the test name, so tests running side by side do not
    // share files. It is cleared first in case an earlier run with the same name left something
    // behind.
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               ("agency-fetch-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        _server.Put("version", "1.0.2\n");
        _server.Put("a.txt", "alpha");
        // The length is given because the content starts with a NUL: three control bytes and six
        // letters make 9. Without it the string would be empty.
        _server.Put("dir/b.bin", std::string("\0\1\2binary", 9));
        _server.Put("with space.txt", "spaced");
        // The comment line and the line holding only a carriage return are there on purpose: a
        // good manifest may contain both, and neither counts as a file.
        _server.Put("manifest", "# package 1.0.2\n" + Line("a.txt", "alpha") +
                                    Line("dir/b.bin", std::string("\0\1\2binary", 9)) + "\r\n" +
                                    Line("with space.txt", "spaced"));
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    PackageFetcherOptions Options(std::string base) const {
        PackageFetcherOptions o;
        o.baseUrl = std::move(base);
        o.dataDir = _dir.string();
        // Shorter than the ten seconds PumpUntil waits by default, so a request that hangs can
        // time out and be reported before the pump gives up.
        o.timeoutSeconds = 5;
        return o;
    }

    // Runs `start` and polls until its callback has reported.
    PackageFetchResult Run(const std::function<void(PackageFetchCallback)>& start) {
        std::optional<PackageFetchResult> result;
        // The callback may run inside start itself, as it does when a fetch is refused at once.
        // The pump then finds the result already there and returns without polling.
        start([&](const PackageFetchResult& r) { result = r; });
        EXPECT_TRUE(PumpUntil(_client, [&] { return result.has_value(); }));
        return result.value_or(PackageFetchResult{PackageFetchError::Cancelled, "never reported", {}, 0});
    }

    std::filesystem::path _dir;
    ContentServer _server;
    HttpClient _client;
    PosixFileSystem _fs;
};

TEST_F(PackageFetcherTest, GoodPackageLandsVerifiedAndIsReused) {
    // The base ends in a slash here and has none in most other tests; both forms must lead to the
    // same paths on the server.
    PackageFetcher fetcher(_client, _fs, Options(_server.Base() + "/"));
    PackageFetchResult r = Run([&](auto done) { fetcher.Fetch(done); });
    ASSERT_TRUE(r.Ok()) << r.message;
    EXPECT_EQ(r.version, "1.0.2");
    EXPECT_EQ(r.filesStored, 3);
    EXPECT_EQ(ReadDisk(_dir / "files/a.txt"), "alpha");
    EXPECT_EQ(ReadDisk(_dir / "files/dir/b.bin"), std::string("\0\1\2binary", 9));
    EXPECT_EQ(ReadDisk(_dir / "files/with space.txt"), "spaced");
    // No partial file may stay beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(_dir / "files/a.txt.part"));
    EXPECT_EQ(fetcher.LocalPath("dir/b.bin"), (_dir / "files/dir/b.bin").string());
    EXPECT_EQ(fetcher.LocalPath("nope"), "");
    EXPECT_TRUE(fetcher.MissingFiles().empty());
    ASSERT_NE(fetcher.Manifest(), nullptr);
    EXPECT_EQ(fetcher.Manifest()->files.size(), 3u);

    // A second download finds everything cached and fetches nothing.
    PackageFetchResult again = Run([&](auto done) { fetcher.Download(done); });
    ASSERT_TRUE(again.Ok()) << again.message;
    EXPECT_EQ(again.filesStored, 0);
    // Still the one hit from the first Fetch, so the second run judged the file by what is on
    // disk.
    EXPECT_EQ(_server.Hits("a.txt"), 1);

    // Offline, the kept manifest brings the package up without the server; a lost file shows.
    HttpClient offline;
    // A new fetcher on the same data folder shares no memory with the first, so what it knows
    // comes from disk. Its calls below are not followed by any polling and must finish by
    // themselves.
    PackageFetcher later(offline, _fs, Options("http://127.0.0.1:9/cdn"));
    std::string error;
    // Only the manifest of 1.0.2 was kept, so asking for another version has to fail and give a
    // reason.
    EXPECT_FALSE(later.LoadCachedManifest("2.0.0", &error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(later.LoadCachedManifest("1.0.2", &error)) << error;
    EXPECT_TRUE(later.MissingFiles().empty());
    std::filesystem::remove(_dir / "files/a.txt");
    // Both contents are 6 bytes long, so only the hash can tell them apart. The temporary stream
    // closes at the end of the statement, which puts the bytes on disk before MissingFiles reads
    // them.
    std::ofstream(_dir / "files/with space.txt") << "spaceX";  // same size, other bytes
    auto missing = later.MissingFiles();
    ASSERT_EQ(missing.size(), 2u);
    // The missing files come in manifest order, a.txt before with space.txt.
    EXPECT_EQ(missing[0].path, "a.txt");
    EXPECT_EQ(missing[1].path, "with space.txt");
}

// The server moves on to a new version between the version request and the manifest request:
// the manifest asked for is still the one of the version in hand, and is kept under it.
TEST_F(PackageFetcherTest, ManifestRequestNamesTheVersionInHand) {
    const std::string old = "# package 1.0.2\n" + Line("a.txt", "alpha");
    // The server answers with this entry only when the request carries version=1.0.2; a request
    // without it would get the 1.0.3 manifest put below. The sizes show which one arrived: alpha
    // is 5 bytes, the newer text 12.
    _server.Put("manifest@1.0.2", old);
    _server.Put("manifest", "# package 1.0.3\n" + Line("a.txt", "alpha, newer"));
    PackageFetcher fetcher(_client, _fs, Options(_server.Base()));
    // Calling UpdateManifest directly, with the version already known, stands for the moment after
    // the version request was answered.
    PackageFetchResult r = Run([&](auto done) { fetcher.UpdateManifest("1.0.2", done); });
    ASSERT_TRUE(r.Ok()) << r.message;
    EXPECT_EQ(_server.LastVersion(), "1.0.2");
    ASSERT_NE(fetcher.Manifest(), nullptr);
    ASSERT_EQ(fetcher.Manifest()->files.size(), 1u);
    EXPECT_EQ(fetcher.Manifest()->files[0].size, 5) << "the manifest of 1.0.2, not of 1.0.3";
    PackageFetcher later(_client, _fs, Options(_server.Base()));
    // Read back from disk by a second fetcher, to show that the copy kept under 1.0.2 is that
    // version's manifest and not just the one in memory.
    ASSERT_TRUE(later.LoadCachedManifest("1.0.2"));
    EXPECT_EQ(later.Manifest()->files[0].sha256, Sha256Hex("alpha"));
}

TEST_F(PackageFetcherTest, VersionRequestCanCarryATimeStamp) {
    PackageFetcher fetcher(_client, _fs, Options(_server.Base()));
    PackageFetchResult r = Run([&](auto done) { fetcher.RequestVersion(done, 1735689600123); });
    ASSERT_TRUE(r.Ok()) << r.message;
    EXPECT_EQ(r.version, "1.0.2");
    // The server notes the t parameter only when it is present, so an unstamped request would
    // leave this empty.
    EXPECT_EQ(_server.LastStamp(), "1735689600123");
}

TEST_F(PackageFetcherTest, TamperedFilesAreRefusedAndNotStored) {
    struct Case {
        const char* name;
        std::string served;
    };
    // The manifest from SetUp still promises the size and hash of alpha. The first case has the
    // right 5 bytes in length and can be caught only by the hash; the others also differ in size,
    // 14 and 3 bytes.
    const Case cases[] = {
        {"same size, other bytes", "alphb"},
        {"longer", "alpha and more"},
        {"shorter", "alp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case stored, so each case starts with no file on disk that
        // could pass as cached.
        std::filesystem::remove_all(_dir / "files");
        _server.Put("a.txt", c.served);
        // The server lives through the whole loop and its counters keep growing, so hits are
        // compared as a difference. The expected 2 goes with the limits passed to Fetch; other
        // limits may change it.
        int hitsBefore = _server.Hits("a.txt");
        PackageFetcher fetcher(_client, _fs, Options(_server.Base()));
        PackageFetchResult r = Run([&](auto done) { fetcher.Fetch(done, PackageDownloadLimits{1, 1}); });
        EXPECT_EQ(r.error, PackageFetchError::TamperedFile) << r.message;
        EXPECT_NE(r.message.find("a.txt"), std::string::npos) << r.message;
        EXPECT_EQ(_server.Hits("a.txt") - hitsBefore, 2);  // one retry, then refused
        EXPECT_FALSE(std::filesystem::exists(_dir / "files/a.txt"));
        EXPECT_FALSE(std::filesystem::exists(_dir / "files/a.txt.part"));
        EXPECT_FALSE(fetcher.Busy());
    }
    // No request may be left running once the refused downloads have reported.
    EXPECT_EQ(_client.PendingCount(), 0);
}

TEST_F(PackageFetcherTest, BadServerAnswersAreReported) {
    struct Case {
        const char* name;
        std::string version;
        std::string manifest;
        PackageFetchError error;
    };
    const std::string good = Line("a.txt", "alpha");
    // The first two cases fail at the version, the last two at the manifest. The one that climbs
    // out starts with a good a.txt line, so it also shows that one bad line stops the good files
    // from being fetched. The last has the right fields, but with spaces between them.
    const Case cases[] = {
        {"version with a path in it", "../../x\n", good, PackageFetchError::BadVersion},
        {"empty version", "\n", good, PackageFetchError::BadVersion},
        {"manifest climbs out", "1.0.2", good + Line("../outside.txt", "alpha"), PackageFetchError::BadManifest},
        {"manifest not tab separated", "1.0.2", "a.txt 5 " + Sha256Hex("alpha") + "\n", PackageFetchError::BadManifest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _server.Put("version", c.version);
        _server.Put("manifest", c.manifest);
        int hitsBefore = _server.Hits("a.txt");
        PackageFetcher fetcher(_client, _fs, Options(_server.Base()));
        PackageFetchResult r = Run([&](auto done) { fetcher.Fetch(done); });
        EXPECT_EQ(r.error, c.error) << r.message;
        EXPECT_EQ(_server.Hits("a.txt"), hitsBefore);  // nothing fetched on a bad answer
        // The fetcher is new in each pass, so a manifest here could only have come from the bad
        // answer.
        EXPECT_EQ(fetcher.Manifest(), nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(_dir.parent_path() / "outside.txt"));

    // A missing manifest is an HTTP error, not a wait.
    _server.Put("version", "3.0");
    // With this base the server looks up keys that start with nothing-here/, holds none, and
    // answers 404.
    PackageFetcher fetcher(_client, _fs, Options(_server.Base() + "/nothing-here"));
    PackageFetchResult r = Run([&](auto done) { fetcher.Fetch(done); });
    EXPECT_EQ(r.error, PackageFetchError::HttpError) << r.message;
}

TEST_F(PackageFetcherTest, DeadServerIsReportedNotAwaited) {
    int port;
    {
        // Starting a real server and letting it go at the end of the block yields a port that was
        // just free to use and on which this server no longer listens.
        LoopbackHttpServer gone;
        gone.Start();
        port = gone.Port();
    }
    PackageFetcher fetcher(_client, _fs, Options("http://127.0.0.1:" + std::to_string(port) + "/cdn"));
    PackageFetchResult r = Run([&](auto done) { fetcher.Fetch(done); });
    EXPECT_EQ(r.error, PackageFetchError::ServerUnreachable);
    // Fetch asks for the version first, so that is the address the message has to name.
    EXPECT_NE(r.message.find("/cdn/version"), std::string::npos) << r.message;

    // With no manifest, a download cannot start and says so at once.
    bool told = false;
    // The Fetch above failed before any manifest arrived. The callback runs inside this call,
    // which is why told is checked straight after it with no polling.
    fetcher.Download([&](const PackageFetchResult& d) {
        told = true;
        EXPECT_EQ(d.error, PackageFetchError::NoManifest);
    });
    EXPECT_TRUE(told);
}

// Fails the test on any attempt to go on the network.
class NoNetworkClient final : public IHttpClient {
public:
    HttpRequestHandle Send(HttpRequestSpec spec) override {
        ADD_FAILURE() << "connection attempted to " << spec.url;
        auto r = std::make_shared<HttpRequest>(this, 1, spec.method, spec.url);
        // The request is finished before it is handed back, so a fetcher that does send sees a
        // failed request and is not left waiting on a client whose Poll does nothing.
        r->Finish(HttpStatus::ConnectionError, 0, {}, "no network");
        return r;
    }
    bool Cancel(HttpRequestId) override { return false; }
    void Poll() override {}
    int32_t PendingCount() const override { return 0; }
};

TEST(PackageFetcherUrl, PlainHttpOnlyOnLoopback) {
    const std::pair<const char*, bool> cases[] = {
        {"https://cdn.example.com/CDN/Android/v1.0", true},
        {"HTTPS://cdn.example.com", true},
        {"http://127.0.0.1:8080/CDN/Android/v1.0", true},
        {"http://127.10.20.30", true},
        {"http://localhost:99/x", true},
        {"http://[::1]:99/x", true},
        {"http://cdn.example.com/CDN/Android/v1.0", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://localhost.example.com/", false},
        {"http://127.0.0.1@example.com/", false},
        {"http://127.1/", false},
        {"http://[::2]/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///data/cdn", false},
        {"https://", false},
        {"cdn.example.com", false},
        {"http://127.0.0.1/ x", false},
    };
    NoNetworkClient client;
    PosixFileSystem fs;
    for (const auto& [url, allowed] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(PackageFetcher::IsAllowedBaseUrl(url), allowed);
        // An allowed address goes no further, because Fetch would then call Send and
        // NoNetworkClient would fail the test.
        if (allowed) continue;
        PackageFetcherOptions options;
        options.baseUrl = url;
        options.dataDir = "/nonexistent";
        PackageFetcher fetcher(client, fs, options);
        std::optional<PackageFetchResult> result;
        fetcher.Fetch([&](const PackageFetchResult& r) { result = r; });
        ASSERT_TRUE(result.has_value());  // told at once, inside the call
        EXPECT_EQ(result->error, PackageFetchError::RefusedUrl);
        EXPECT_FALSE(fetcher.Busy());
    }
}

TEST(PackageManifestFormat, UnsafeOrMalformedLinesRefuseTheWholeManifest) {
    const std::string hash = Sha256Hex("x");
    const std::pair<std::string, const char*> cases[] = {
        {"../x\t1\t" + hash, "parent segment"},
        {"a/../../x\t1\t" + hash, "inner parent segment"},
        {"/etc/passwd\t1\t" + hash, "absolute"},
        {"a\\b\t1\t" + hash, "backslash"},
        {"a//b\t1\t" + hash, "empty segment"},
        {"./a\t1\t" + hash, "dot segment"},
        {"a/\t1\t" + hash, "trailing slash"},
        {"a\t-1\t" + hash, "negative size"},
        {"a\t1x\t" + hash, "size with letters"},
        {"a\t\t" + hash, "no size"},
        {"a\t1\t" + hash.substr(1), "short hash"},
        {"a\t1\t" + hash + "\textra", "extra field"},
        {"a\t1", "missing hash"},
        {"ok.txt\t1\t" + hash, "duplicate"},
    };
    for (const auto& [text, why] : cases) {
        SCOPED_TRACE(why);
        std::string error;
        EXPECT_FALSE(PackageManifest::Parse("ok.txt\t1\t" + hash + "\n" + text + "\n", error).has_value());
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
    // Upper-case digits are taken and kept in lower case.
    std::string upper = hash;
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string error;
    // One input covers what the parser tolerates: a comment, an empty line, a size of 0,
    // upper-case digits and a CRLF ending. The hash is that of "x" although the size is 0; Parse
    // sees no file contents, so it cannot compare the two. ToText writes back just the file line,
    // with a lower-case hash and a plain newline.
    auto parsed = PackageManifest::Parse("# c\n\nSub/Dir/f.bin\t0\t" + upper + "\r\n", error);
    ASSERT_TRUE(parsed.has_value()) << error;
    ASSERT_EQ(parsed->files.size(), 1u);
    EXPECT_EQ(parsed->files[0].path, "Sub/Dir/f.bin");
    EXPECT_EQ(parsed->files[0].size, 0);
    EXPECT_EQ(parsed->ToText(), "Sub/Dir/f.bin\t0\t" + hash + "\n");
}

// The other tests build their expected hashes with Sha256Hex itself, so a wrong digest could
// cancel out there. These two published values tie it to the real algorithm.
TEST(PackageSha256, KnownDigests) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(PackageFetcherTest, DestroyingTheFetcherMidRequestReportsNothing) {
    // The silent server accepts connections and never answers, which keeps a request in flight for
    // as long as the test needs.
    Testing::RawLoopbackServer silent(Testing::RawLoopbackServer::Mode::Silent);
    bool called = false;
    {
        PackageFetcher fetcher(_client, _fs, Options(silent.Url("/cdn")));
        fetcher.Fetch([&](const PackageFetchResult&) { called = true; });
        EXPECT_TRUE(fetcher.Busy());
        // One poll gives the client a chance to get the request under way before the fetcher is
        // destroyed at the end of the block.
        _client.Poll();
    }
    // Pumping until nothing is pending gives a late completion its chance to call back, so the
    // check that follows would notice it. The flag is declared outside the block because it has to
    // outlive the fetcher.
    ASSERT_TRUE(PumpUntil(_client, [&] { return _client.PendingCount() == 0; }));
    EXPECT_FALSE(called);

    // Cancel reports, once.
    PackageFetcher fetcher(_client, _fs, Options(silent.Url("/cdn")));
    int reports = 0;
    fetcher.Fetch([&](const PackageFetchResult& r) {
        ++reports;
        EXPECT_EQ(r.error, PackageFetchError::Cancelled);
    });
    fetcher.Cancel();
    // The count is read only after the client has let go of the request, so a second report caused
    // by its ending would show up as 2.
    ASSERT_TRUE(PumpUntil(_client, [&] { return _client.PendingCount() == 0; }));
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace QXGame::Platform
