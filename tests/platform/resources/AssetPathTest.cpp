// The one asset-path rule every asset source applies (the package, raw files, the manifest),
// and the one way of reaching such a path on disk: never through a link out of the folder.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/Log.h"
#include "platform/resources/AssetPath.h"
#include "platform/resources/FileAssets.h"

namespace QXGame::Platform {
namespace {

TEST(AssetPathTest, RuleAcceptsRelativeSlashPathsOnly) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Assets/GameAsset/Configs/GlobalConfig.csv", true}, {"a", true}, {"a.b/c..d/e", true},
        {std::string(1024, 'a'), true},                       {std::string(1025, 'a'), false},
        {"", false}, {"/abs", false}, {"a//b", false}, {"a/", false}, {"./a", false}, {"a/./b", false},
        {"..", false}, {"a/../b", false}, {"a\\b", false}, {"C:/x", false}, {std::string("a\0b", 3), false},
        {"a\tb", false}, {"a\x7f", false},
    };
    for (const auto& [path, safe] : cases) {
        SCOPED_TRACE(path.substr(0, 40));
        EXPECT_EQ(IsSafeAssetPath(path), safe);
    }
}

TEST(AssetPathTest, RawFileAssetsFollowLinksInsideTheFolderButNotOutOfIt) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "agency-assetpath-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so the pattern must be writable and
    // base may be taken from it only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path base = pattern;
    fs::create_directories(base / "tree/Assets/Sub");
    fs::create_directories(base / "elsewhere");
    { std::ofstream(base / "tree/Assets/ok.txt") << "fine"; }
    { std::ofstream(base / "secret.txt") << "secret"; }
    { std::ofstream(base / "elsewhere/inner.txt") << "secret too"; }
    fs::create_symlink(base / "secret.txt", base / "tree/Assets/escape.txt");
    // Here the link is a folder in the middle of the path and inner.txt is a plain file, so a
    // check of the last name alone would let it through.
    fs::create_directory_symlink(base / "elsewhere", base / "tree/Assets/Linked");
    fs::create_symlink("../ok.txt", base / "tree/Assets/Sub/alias.txt");  // relative, stays inside

    // The asset folder is tree, so secret.txt and elsewhere are its siblings and lie outside it.
    FileAssets assets(base / "tree");
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(assets.HasAsset("Assets/Sub/alias.txt"));
    EXPECT_TRUE(assets.ReadAsset("Assets/Sub/alias.txt", bytes, error)) << error;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "fine");
    for (const char* path : {"Assets/escape.txt", "Assets/Linked/inner.txt"}) {
        SCOPED_TRACE(path);
        ScopedLogCapture log;
        EXPECT_FALSE(assets.HasAsset(path));
        EXPECT_FALSE(assets.ReadAsset(path, bytes, error));
        // On the first pass bytes still holds "fine" from the read above, so this also shows that
        // a refused read empties the buffer.
        EXPECT_TRUE(bytes.empty());
        EXPECT_NE(error.find("links out of the asset folder"), std::string::npos) << error;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "links out of the asset folder"));
    }
    fs::remove_all(base);
}

}  // namespace
}  // namespace QXGame::Platform
