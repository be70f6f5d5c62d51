/*
 * Turns the shared templates into finished badge paths and picks the server address. The path
 * builders pass their ids to Fill and keep no state. The two addresses come from build macros and
 * are checked during compilation, while the choice between them is made on each call from the
 * settings store.
 */
#include "tables/Constant.h"

#include <fmt/format.h>

#include "platform/framework/GameEntry.h"
#include "platform/storage/SettingsStore.h"
#include "tables/ConstantServerSettings.h"

namespace QXGame {

namespace {
constexpr std::string_view BaseURL_Staging = AGENCY_BASEURL_STAGING;
constexpr std::string_view BaseURL_Production = AGENCY_BASEURL_PRODUCTION;
// Server paths begin with "/", so a base address ending in a slash would give a double slash once
// joined.
static_assert(ConstantServerSettings::IsBaseAddress(BaseURL_Staging),
              "AGENCY_BASEURL_STAGING must be https:// followed by a host, with no path or trailing slash");
static_assert(ConstantServerSettings::IsBaseAddress(BaseURL_Production),
              "AGENCY_BASEURL_PRODUCTION must be https:// followed by a host, with no path or trailing slash");

// Templates use positional {0}/{1}; ids are written as plain decimal, minus sign included.
std::string Fill(std::string_view pattern, int32_t a) { return fmt::format(fmt::runtime(pattern), a); }
// The pattern is a function parameter, which the compiler cannot check, hence fmt::runtime; a
// malformed template would throw when the path is built.
std::string Fill(std::string_view pattern, int32_t a, int32_t b) {
    return fmt::format(fmt::runtime(pattern), a, b);
}
}  // namespace

std::string Constant::RedPointPath::GetAnchorRedPointPath(int32_t anchorID) { return Fill(AnchorRedPoint, anchorID); }
std::string Constant::RedPointPath::GetLikeabilityEnter(int32_t anchorID) { return Fill(LikeabilityEnter, anchorID); }
std::string Constant::RedPointPath::GetLikeabilityClothesPath(int32_t anchorID, int32_t clothId) {
    // Argument order matters: anchor 12 and cloth 3 give
    // "AnchorEnter/Anchor_12/LikeabilityEnter/LikeabilityClothes_3". Swapped ids still compile but
    // name another badge.
    return Fill(LikeabilityClothes, anchorID, clothId);
}
std::string Constant::RedPointPath::GetAnchorUpgradeTab(int32_t anchorID) { return Fill(AnchorUpgradeTab, anchorID); }
std::string Constant::RedPointPath::GetAnchorUpgradeButton(int32_t anchorID) {
    return Fill(AnchorUpgradeButton, anchorID);
}
std::string Constant::RedPointPath::GetAnchorSkillTab(int32_t anchorID) { return Fill(AnchorSkillTab, anchorID); }
std::string Constant::RedPointPath::GetAnchorIntimacyTab(int32_t anchorID) {
    return Fill(AnchorIntimacyTab, anchorID);
}
std::string Constant::RedPointPath::GetBuildingInfo(int32_t buildingID) { return Fill(BuildingInfo, buildingID); }
std::string Constant::RedPointPath::GetDayTabPath(int32_t day) { return Fill(SevenDayOpenServerDayTab, day); }

std::string_view Constant::URL::StagingBaseURL() { return BaseURL_Staging; }
std::string_view Constant::URL::ProductionBaseURL() { return BaseURL_Production; }

std::string Constant::URL::GetBaseURL() {
    // No settings store yet (early boot, tools): production, the switch's default.
    const bool staging =
        GameEntry::Setting != nullptr && GameEntry::Setting->GetBool(Setting::Debugger_BaseURL_Staging, false);
    // Returns an owned string, so a caller can append a path to it directly.
    return std::string(staging ? StagingBaseURL() : ProductionBaseURL());
}

}  // namespace QXGame
