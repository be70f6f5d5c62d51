// Runs the packc binary on the small asset tree of tests/fixtures/assets and checks the package
// folder it writes: layout, manifest, determinism, replacement, refusals, and that the game's
// package reader opens it in offline play.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/resources/AssetPackage.h"
#include "platform/resources/PackageFetcher.h"

namespace fs = std::filesystem;

namespace {

using QXGame::Platform::PackageManifest;

// Owns one new directory on disk for as long as the object lives; the fixture holds one as a
// member, so its contents go when the test object does, whether the test passed or not.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "agency-packc-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer, and pattern
        // holds the real folder name only after the call succeeds.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        _path = pattern;
    }
    ~TempFolder() {
        // The error_code overload keeps remove_all from reporting a failure by exception, which
        // would end the program if it left a destructor.
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

// A file that cannot be opened reads as an empty string, so a missing file shows up only where the
// expected content is not empty.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates the parent folders and truncates a file already there, so it serves both to build trees
// and to overwrite a packed file.
void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

struct PackcRun {
    int exitCode;
    std::string output;
};

// Goes through the shell with each argument in single quotes: an empty version still arrives as an
// argument, but an argument must not contain a single quote itself. Standard error joins standard
// output, because packc prints refusals and its usage there and the tests search one text for
// both.
PackcRun Packc(const std::vector<std::string>& args, const fs::path& outputFile) {
    std::string command = PACKC_PATH;
    for (const auto& a : args) command += " '" + a + "'";
    command += " >'" + outputFile.string() + "' 2>&1";
    int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code: a packc that returns 2 gives 2 here
    // only through WEXITSTATUS. Anything but a normal exit becomes -1, which no test takes for
    // success.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(outputFile)};
}

// Directory iteration has no fixed order, so the paths are sorted as plain strings, the same order
// packc gives its manifest. Names starting with a dot are included, so files in a leftover
// temporary folder would be seen.
std::vector<std::string> FilesUnder(const fs::path& root) {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files.push_back(fs::relative(e.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

// GoogleTest builds a new fixture object for each test, so each starts with its own empty folder.
// The output file sits at the top of that folder, outside the packages, and is overwritten by each
// run.
class PackcTest : public ::testing::Test {
protected:
    PackcRun Pack(const fs::path& tree, const fs::path& out, const std::string& version = "1.0.0") {
        return Packc({tree.string(), out.string(), version}, _temp.Path() / "output.txt");
    }
    fs::path Fixture() const { return PACKC_FIXTURE_DIR; }
    fs::path Temp(const std::string& rel) const { return _temp.Path() / rel; }

    TempFolder _temp;
};

TEST_F(PackcTest, WritesVersionManifestAndFiles) {
    const fs::path out = Temp("package/DefaultPackage");
    PackcRun run = Pack(Fixture(), out, "1.2.3");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Read(out / "version"), "1.2.3\n");

    std::string error;
    auto manifest = PackageManifest::Parse(Read(out / "manifest"), error);
    ASSERT_TRUE(manifest) << error;
    // Comparing index by index works while every fixture file lies under Assets/; packc leaves
    // others out, so one added elsewhere would break the count.
    std::vector<std::string> treeFiles = FilesUnder(Fixture());
    ASSERT_EQ(manifest->files.size(), treeFiles.size());
    for (size_t i = 0; i < treeFiles.size(); ++i) {
        const auto& entry = manifest->files[i];
        EXPECT_EQ(entry.path, treeFiles[i]) << "sorted by path";
        const std::string original = Read(Fixture() / entry.path);
        EXPECT_EQ(entry.size, static_cast<int64_t>(original.size()));
        EXPECT_EQ(entry.sha256, QXGame::Platform::Sha256Hex(original));
        EXPECT_EQ(Read(out / entry.path), original);
    }
    std::vector<std::string> packaged = FilesUnder(out);
    // The two extra files are version and manifest, which the manifest does not list.
    EXPECT_EQ(packaged.size(), treeFiles.size() + 2);
    // Nothing is left beside the package.
    EXPECT_EQ(FilesUnder(Temp("package")).size(), packaged.size());
}

TEST_F(PackcTest, SameTreeGivesTheSameBytesAndAnUpToDateFolderIsLeftAlone) {
    ASSERT_EQ(Pack(Fixture(), Temp("a")).exitCode, 0);
    ASSERT_EQ(Pack(Fixture(), Temp("b")).exitCode, 0);
    std::vector<std::string> files = FilesUnder(Temp("a"));
    ASSERT_EQ(files, FilesUnder(Temp("b")));
    for (const auto& f : files) EXPECT_EQ(Read(Temp("a") / f), Read(Temp("b") / f)) << f;

    // Equal bytes would not prove the folder was left alone, since a repack writes new files and
    // renames them in; the unchanged time does.
    const auto before = fs::last_write_time(Temp("a/manifest"));
    PackcRun again = Pack(Fixture(), Temp("a"));
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("up to date"), std::string::npos) << again.output;
    EXPECT_EQ(fs::last_write_time(Temp("a/manifest")), before);
}

TEST_F(PackcTest, OnlyTheAssetsFolderIsPacked) {
    const fs::path tree = Temp("tree");
    Write(tree / "Assets/GameAsset/A.txt", "a");
    Write(tree / "tables.stamp", "");
    // Shares its name with the package's own version file; reading back 1.0.0 rather than 9 shows
    // that the tree's copy did not get in.
    Write(tree / "version", "9");
    Write(tree / "Other/B.txt", "b");
    PackcRun run = Pack(tree, Temp("out"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("left out 3 file(s) outside Assets/"), std::string::npos) << run.output;
    EXPECT_EQ(FilesUnder(Temp("out")), (std::vector<std::string>{"Assets/GameAsset/A.txt", "manifest", "version"}));
    EXPECT_EQ(Read(Temp("out/version")), "1.0.0\n");
}

TEST_F(PackcTest, RepackingReplacesTheWholeFolder) {
    const fs::path tree = Temp("tree");
    Write(tree / "Assets/GameAsset/Configs/Old.csv", "old");
    Write(tree / "Assets/GameAsset/Configs/Kept.csv", "v1");
    const fs::path out = Temp("DefaultPackage");
    ASSERT_EQ(Pack(tree, out).exitCode, 0);
    // Tampering inside the package is not "up to date" either.
    Write(out / "Assets/GameAsset/Configs/Kept.csv", "v9");
    fs::remove(tree / "Assets/GameAsset/Configs/Old.csv");
    Write(tree / "Assets/GameAsset/Configs/New.csv", "new");
    PackcRun run = Pack(tree, out, "1.0.1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The exact list proves replacement rather than merging: Old.csv was in the first package and
    // would survive if new files were just copied over it.
    EXPECT_EQ(FilesUnder(out), (std::vector<std::string>{"Assets/GameAsset/Configs/Kept.csv",
                                                         "Assets/GameAsset/Configs/New.csv", "manifest", "version"}));
    EXPECT_EQ(Read(out / "Assets/GameAsset/Configs/Kept.csv"), "v1");
    EXPECT_EQ(Read(out / "version"), "1.0.1\n");
}

TEST_F(PackcTest, RefusesBadInputWithoutWritingAnything) {
    const fs::path linked = Temp("linked");
    Write(linked / "Assets/GameAsset/A.txt", "a");
    Write(Temp("secret.txt"), "secret");
    // The link's target exists and is readable, so the refusal comes from its being a link, not
    // from a failed read.
    fs::create_symlink(Temp("secret.txt"), linked / "Assets/GameAsset/Link.txt");

    struct RefusalCase {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    // All cases share this path and none may create it, so a folder left by one case would also
    // fail those after it.
    const std::string out = Temp("out/DefaultPackage").string();
    const std::vector<RefusalCase> cases = {
        {"bad version", {Fixture().string(), out, "1.0/../x"}, "bad version"},
        {"empty version", {Fixture().string(), out, ""}, "bad version"},
        {"missing tree", {Temp("nothing").string(), out, "1.0.0"}, "is not a folder"},
        {"symbolic link", {linked.string(), out, "1.0.0"}, "refusing symbolic link"},
        {"wrong argument count", {Fixture().string(), out}, "usage: packc"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls Packc directly because the fixture's Pack always passes three arguments, and the
        // last case needs two.
        PackcRun run = Packc(c.args, Temp("output.txt"));
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(PackcTest, TheGameReadsThePackageInOfflinePlay) {
    const fs::path out = Temp("DefaultPackage");
    ASSERT_EQ(Pack(Fixture(), out, "3.1.4").exitCode, 0);
    using namespace QXGame::Platform;
    // The calls follow the order of a game start: initialize on the folder, ask for the version,
    // load that version's manifest, then load assets by their Assets/ path.
    AssetPackage package("DefaultPackage", nullptr);
    AssetPackageParameters params;
    params.mode = PackagePlayMode::Offline;
    params.folder = out.string();
    ASSERT_TRUE(package.InitializeAsync(params)->Succeeded());
    auto version = package.RequestPackageVersionAsync();
    ASSERT_TRUE(version->Succeeded()) << version->Error();
    EXPECT_EQ(version->Version(), "3.1.4");
    auto manifest = package.UpdatePackageManifestAsync(version->Version());
    ASSERT_TRUE(manifest->Succeeded()) << manifest->Error();
    auto text = package.LoadAssetSync("Assets/GameAsset/Configs/GlobalConfig.csv", AssetKind::Text);
    ASSERT_TRUE(text->Succeeded()) << text->Error();
    EXPECT_EQ(static_cast<const TextAsset&>(*text->AssetObject()).Text(),
              Read(Fixture() / "Assets/GameAsset/Configs/GlobalConfig.csv"));
    auto sound = package.LoadAssetSync("Assets/GameAsset/Sounds/Click.wav", AssetKind::Sound);
    ASSERT_TRUE(sound->Succeeded()) << sound->Error();
    // The 12 belongs to the fixture's Click.wav, so replacing that sound means updating this
    // number.
    EXPECT_EQ(static_cast<const SoundAsset&>(*sound->AssetObject()).ByteLength(), 12);
}

}  // namespace
