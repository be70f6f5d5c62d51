// The text settings installed at preload: read from their asset at once, installed in place of
// the renderer's own, or, when the asset is missing or is not a settings record, nothing
// installed and the reason reported.
#include <gtest/gtest.h>

#include <string>

#include "core/assets/ResourceTestFixture.h"
#include "ui/TextSettingsLoader.h"

namespace QXGame {
namespace {

// Writes a settings asset into a temporary folder, points the editor resources at it and checks
// what LoadSetting installs in the text renderer. Each test calls Ship or InstallEditor first and
// LoadSetting second, then looks at which of the two callbacks ran. The installed state is static
// and outlives a fixture, so it is reset both before and after each test.
class TextSettingsLoaderTest : public Testing::ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        TextSettingsLoader::ResetRunState();
    }
    void TearDown() override {
        TextSettingsLoader::ResetRunState();
        ResourceFixture::TearDown();
    }
    void Ship(const std::string& text) {
        // The file is written before the folder is installed, so the asset is there when the
        // resources are set up.
        _tree.Write(std::string(TextSettingsLoader::SettingsAssetPath), text);
        InstallEditor(_tree.Path().string());
    }
    Testing::TempFolder _tree;
};

TEST_F(TextSettingsLoaderTest, TheAssetsSettingsReplaceTheRenderersOwnBeforeTheCallbackRuns) {
    Ship(R"({"defaultFontAsset": "Rounded SDF", "defaultFontSize": 40, "lineSpacing": 0.25})");
    ASSERT_FALSE(TextSettingsLoader::IsInstalled());
    int done = 0;
    std::string seenFont;
    TextSettingsLoader::LoadSetting([&] {
        ++done;
        // Read inside the callback, to show that the new settings are already current when it
        // runs.
        seenFont = TextSettingsLoader::Current().defaultFontAsset;
    }, [](const std::string& e) { ADD_FAILURE() << e; });
    EXPECT_EQ(done, 1) << "synchronous";
    EXPECT_EQ(seenFont, "Rounded SDF");
    EXPECT_TRUE(TextSettingsLoader::IsInstalled());
    EXPECT_FLOAT_EQ(Platform::TextRenderer::Active().defaultFontSize, 40.0f);
    EXPECT_FLOAT_EQ(Platform::TextRenderer::Active().lineSpacing, 0.25f);
    EXPECT_EQ(Platform::TextRenderer::Active().missingGlyphCharacter, "?") << "absent members keep the renderer's";
}

TEST_F(TextSettingsLoaderTest, AMissingOrUnreadableAssetInstallsNothingAndSaysWhy) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        const char* reason;
    };
    // The case without a file has to come first: the folder is shared by the whole loop, and a
    // file shipped by one case stays for the next. A size of 0 and an empty font name are refused
    // although the JSON itself is valid.
    const Case cases[] = {
        {"no asset", nullptr, "could not be loaded"},
        {"not JSON", "font=big", "not a text-settings record"},
        {"no font size", R"({"defaultFontAsset": "A", "defaultFontSize": 0})", "not a text-settings record"},
        {"no font", R"({"defaultFontAsset": ""})", "not a text-settings record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text) {
            Ship(c.text);
        } else {
            InstallEditor(_tree.Path().string());
        }
        int done = 0;
        std::string error;
        TextSettingsLoader::LoadSetting([&] { ++done; }, [&](const std::string& e) { error = e; });
        EXPECT_EQ(done, 0);
        // The message is only searched for the reason, so it may carry further detail.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(TextSettingsLoader::IsInstalled());
    }
}

}  // namespace
}  // namespace QXGame
