/*
 * Checks that raw files of an installed package reach the caller as plain bytes through a
 * callback, and that the callback runs in a later frame for success and failure alike. SetUp
 * writes a two-file package into a temporary folder, installs a manager over it and steps frames
 * until initialisation reports ready; only then is the source under test built over the component
 * and the host. Each test starts its loads, checks that no callback has run yet, steps one frame
 * and reads the Results.
 */
#include "platform/resources/ResourceRawAssets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assets/ResourceTestFixture.h"
#include "platform/kernel/Log.h"

namespace QXGame {
namespace {

using Platform::LogLevel;
using Platform::ScopedLogCapture;

constexpr const char* kTable = "Assets/GameAsset/DataTables/DRGameItem.bytes";
constexpr const char* kConfig = "Assets/GameAsset/Configs/GlobalConfig.csv";

class ResourceRawAssetsTest : public Testing::ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        // The explicit length keeps all three bytes of the table: built from the literal alone,
        // the string would end at the zero byte and hold one.
        Testing::WritePackage(_root, "DefaultPackage", "1.0.0",
                              {{kTable, std::string("\x01\x00\x02", 3)}, {kConfig, "Key,Value\n"}});
        AssetPackageManagerOptions options;
        options.packageFolder = _root / "DefaultPackage";
        _manager = &Install(options, Platform::ResourceMode::Package);
        bool ready = false;
        Resource().InitResources({[&] { ready = true; }, {}});
        ASSERT_TRUE(StepUntil([&] { return ready; }, 20));
        _raw = std::make_unique<Platform::ResourceRawAssets>(Resource(), &GetHost());
    }
    void TearDown() override {
        // Built over the component that the base TearDown destroys, so it has to go first.
        _raw.reset();
        ResourceFixture::TearDown();
    }

    struct Result {
        int calls = 0;
        bool ok = false;
        std::string bytes;
        std::string error;
    };
    // The Result is captured by reference and must outlive the load. Counting the calls lets a
    // test notice a callback that runs twice.
    Platform::IRawAssetSource::LoadCallback Into(Result& r) {
        return [&r](bool ok, std::vector<std::uint8_t>& bytes, const std::string& error) {
            ++r.calls;
            r.ok = ok;
            r.bytes.assign(bytes.begin(), bytes.end());
            r.error = error;
        };
    }

    Testing::TempFolder _root;
    AssetPackageManager* _manager = nullptr;
    std::unique_ptr<Platform::ResourceRawAssets> _raw;
};

TEST_F(ResourceRawAssetsTest, StoresReadThePackagesFilesInALaterFrame) {
    EXPECT_TRUE(_raw->HasAsset(kTable));
    EXPECT_FALSE(_raw->HasAsset("Assets/GameAsset/DataTables/DRNothing.bytes"));
    Result table;
    _raw->LoadAssetAsync(kTable, 100, Into(table));
    EXPECT_EQ(table.calls, 0);
    StepFrames(1);
    ASSERT_EQ(table.calls, 1);
    EXPECT_TRUE(table.ok);
    EXPECT_EQ(table.bytes, std::string("\x01\x00\x02", 3));
    // The bytes were copied out; the package holds the file for nobody.
    EXPECT_EQ(_manager->Package().LoadedAssetCount(), 1);
    _manager->Package().UnloadUnusedAssetsAsync();
    EXPECT_EQ(_manager->Package().LoadedAssetCount(), 0);
}

TEST_F(ResourceRawAssetsTest, FailuresAlwaysComeBackInALaterFrame) {
    // Written after the manifest was made and loaded: the file is now 18 bytes where the manifest
    // says 10, so size and hash both differ.
    _root.Write(std::string("DefaultPackage/") + kConfig, "Key,Value\nCheat,1\n");
    ScopedLogCapture log;
    Result tampered, missing, badName;
    _raw->LoadAssetAsync(kConfig, 100, Into(tampered));
    _raw->LoadAssetAsync("Assets/GameAsset/Configs/Nothing.csv", 100, Into(missing));
    _raw->LoadAssetAsync("Configs/GlobalConfig.csv", 100, Into(badName));
    EXPECT_EQ(tampered.calls + missing.calls + badName.calls, 0);
    StepFrames(1);
    for (const Result* r : {&tampered, &missing, &badName}) {
        EXPECT_EQ(r->calls, 1);
        EXPECT_FALSE(r->ok);
        EXPECT_TRUE(r->bytes.empty());
    }
    EXPECT_NE(tampered.error.find("does not match the manifest"), std::string::npos) << tampered.error;
    EXPECT_NE(missing.error.find("is not in package"), std::string::npos) << missing.error;
    EXPECT_EQ(badName.error, "Asset name 'Configs/GlobalConfig.csv' is invalid.");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Asset name 'Configs/GlobalConfig.csv' is invalid."));
}

}  // namespace
}  // namespace QXGame
