/*
 * Reads a JSON text asset into a private record, checks it and publishes it as the text renderer's
 * active settings. LoadSetting does this in one pass, and a step that fails reports its reason and
 * returns before anything is installed, so the settings active until then remain. The installed
 * settings are held by the renderer, not by this class.
 */
#include "ui/TextSettingsLoader.h"

#include <optional>

#include "core/assets/ResourceComponentExtension.h"
#include "core/framework/JsonHelper.h"
#include "platform/framework/GameEntry.h"

namespace QXGame {

namespace {

// The asset's members, in the renderer's own record.
struct TextSettingsRecord {
    // Ties the asset's JSON names to the members; a renamed key in the asset needs the same change
    // here.
    static auto JsonFields() {
        return std::make_tuple(Json::Field("defaultFontAsset", &TextSettingsRecord::FontAsset),
                               Json::Field("defaultFontSize", &TextSettingsRecord::FontSize),
                               Json::Field("lineSpacing", &TextSettingsRecord::LineSpacing),
                               Json::Field("missingGlyphCharacter", &TextSettingsRecord::MissingGlyph));
    }
    std::string FontAsset;
    float FontSize = 0.0f;
    float LineSpacing = 0.0f;
    std::string MissingGlyph;
};

}  // namespace

void TextSettingsLoader::LoadSetting(std::function<void()> onCompleteAction,
                                     std::function<void(const std::string& error)> onFailure) {
    auto fail = [&onFailure](const std::string& error) {
        if (onFailure) onFailure(error);
    };
    if (!GameEntry::Resource) {
        fail("there is no resource component to load from");
        return;
    }
    // Stays unset unless an asset arrives, which tells a failed load from an empty file; empty
    // text goes on to the JSON check.
    std::optional<std::string> text;
    std::string error = "the settings asset did not load";
    // The callbacks write to locals by reference, which works only because the load finishes
    // before this call returns. A deferred load would write to variables that no longer exist.
    ResourceComponentExtension::LoadAssetSync<Platform::TextAsset>(
        GameEntry::Resource, std::string(SettingsAssetPath),
        ResourceComponentExtension::Success<Platform::TextAsset>(
            [&text](std::shared_ptr<Platform::TextAsset> asset) {
                // A success that brings no asset leaves text unset and is reported with the
                // general message above.
                if (asset) text = asset->Text();
            }),
        [&error] { error = "the settings asset " + std::string(SettingsAssetPath) + " could not be loaded"; });
    if (!text) {
        fail(error);
        return;
    }
    TextSettingsRecord record;
    const TextSettings defaults;
    // Filled with the renderer's defaults first, so a member that the parse leaves untouched keeps
    // its default instead of 0 or empty text.
    record.FontAsset = defaults.defaultFontAsset;
    record.FontSize = defaults.defaultFontSize;
    record.LineSpacing = defaults.lineSpacing;
    record.MissingGlyph = defaults.missingGlyphCharacter;
    // Parsing comes first, so the checks see the loaded values. A font size of 0 or -1 is refused,
    // while line spacing and the missing glyph are taken as they are.
    if (!JsonHelper::PopulateObject(*text, record) || record.FontAsset.empty() || record.FontSize <= 0.0f) {
        fail("the settings asset is not a text-settings record (a font asset and a font size above 0)");
        return;
    }
    TextSettings settings;
    settings.defaultFontAsset = record.FontAsset;
    settings.defaultFontSize = record.FontSize;
    settings.lineSpacing = record.LineSpacing;
    settings.missingGlyphCharacter = record.MissingGlyph;
    SetSetting(settings);
    if (onCompleteAction) onCompleteAction();
}

void TextSettingsLoader::SetSetting(const TextSettings& settings) {
    // The renderer gets its own constant copy, so later changes to the caller's object do not
    // reach it.
    Platform::TextRenderer::SetActive(std::make_shared<const TextSettings>(settings));
}

void TextSettingsLoader::ResetRunState() { Platform::TextRenderer::SetActive(nullptr); }

}  // namespace QXGame
