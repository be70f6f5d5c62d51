#pragma once
// Texts with a fallback: for the few callers that would rather show their own default than the
// dictionary's "<NoKey>" marker (the ad-unavailable toast, for one).
#include <cstdint>
#include <string>
#include <string_view>

namespace QXGame {
namespace Platform {
class LocalizationService;
}

class LocalizationUtils {
public:
    // The text of the key's decimal text, or defaultStr when the text is empty or holds "<NoKey>".
    static std::string GetString(std::int32_t key, std::string_view defaultStr);
    static std::string GetString(std::string_view key, std::string_view defaultStr);

    // The same against a given service (GameEntry::Localization is used by the two above; with
    // no service installed the default is returned).
    static std::string GetString(const Platform::LocalizationService* localization, std::string_view key,
                                 std::string_view defaultStr);
};

}  // namespace QXGame
