/*
 * Stores 64-bit numbers as decimal text in the settings store and adds small image, sprite and
 * seed helpers. GetLong and SetLong look the store up on each call; without one they log an error
 * and carry on.
 */
#include "core/tools/CUtility.h"

#include <charconv>
#include <string>

#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/storage/SettingsStore.h"

namespace QXGame::CUtility {

int64_t GetLong(std::string_view settingName, int64_t defaultValue) {
    Platform::SettingsStore* store = GameEntry::Setting;
    if (!store) {
        Platform::EngineLog::Error("CUtility.GetLong: no settings store, " + std::string(settingName) +
                                   " reads its default");
        return defaultValue;
    }
    const std::string text = store->GetString(settingName, std::to_string(defaultValue));
    int64_t value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Both checks are needed: from_chars stops at the first foreign character, so "12a" parses as
    // 12 with ptr short of the end, while empty or out-of-range text is reported through ec.
    if (ec != std::errc() || ptr != end) return defaultValue;
    return value;
}

void SetLong(std::string_view settingName, int64_t value) {
    Platform::SettingsStore* store = GameEntry::Setting;
    if (!store) {
        Platform::EngineLog::Error("CUtility.SetLong: no settings store, " + std::string(settingName) +
                                   " is not written");
        return;
    }
    store->SetString(settingName, std::to_string(value));
}

uint64_t RandomSortSeed() {
    Platform::Host* host = Platform::Host::Current();
    return host ? static_cast<uint64_t>(host->NowUnixMs()) : 0;
}

void SetAlpha(Platform::Image& image, float a) {
    Platform::Color color = image.GetColor();
    color.a = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
    image.SetColor(color);
}

float GetAlpha(const Platform::Image& image) { return image.GetColor().a; }

float GetAspectRatio(const Platform::Sprite& sprite, bool isWidth) {
    // The result is the factor from the known side to the other: a 200 by 100 sprite gives 0.5 for
    // isWidth, so width times 0.5 is the height.
    return isWidth ? sprite.rect.height / sprite.rect.width : sprite.rect.width / sprite.rect.height;
}

}  // namespace QXGame::CUtility
