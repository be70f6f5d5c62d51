/*
 * Looks up localized text and gives back the caller's default when there is no usable text; the
 * two short overloads read GameEntry::Localization at each call and pass it to the third.
 */
#include "tables/LocalizationUtils.h"

#include "platform/framework/GameEntry.h"
#include "platform/resources/Localization.h"

namespace QXGame {

std::string LocalizationUtils::GetString(std::int32_t key, std::string_view defaultStr) {
    return GetString(GameEntry::Localization, std::to_string(key), defaultStr);
}

std::string LocalizationUtils::GetString(std::string_view key, std::string_view defaultStr) {
    return GetString(GameEntry::Localization, key, defaultStr);
}

std::string LocalizationUtils::GetString(const Platform::LocalizationService* localization, std::string_view key,
                                         std::string_view defaultStr) {
    if (!localization) return std::string(defaultStr);
    std::string text = localization->GetString(key);
    // The marker is searched for anywhere in the text, so a longer text containing it is also
    // replaced by the default.
    if (text.empty() || text.find(Platform::LocalizationService::NoKeyMarker) != std::string::npos) {
        return std::string(defaultStr);
    }
    return text;
}

}  // namespace QXGame
