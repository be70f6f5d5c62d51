/*
 * Gives the weak finger hints fixed 32-bit numbers and turns such a number back into its name. The
 * enum and the name function carry the same set of keys, so a key added to one has to be added to
 * the other. Nothing here holds state, and the names point at string literals, so they stay valid
 * for the whole run.
 */
#pragma once
// The weak finger hints by key. A key is also the id of its `WeeklyFingerGuide` row, which says
// where its finger points; there is no key 1.
#include <cstdint>
#include <string_view>

namespace QXGame {

// Since each number is also a row id, renumbering a key would make it point with another row's
// data. The fixed underlying type makes a cast from any int32_t well defined, even for 1 or 21,
// which match no key.
enum class WeaklyGuideKey : int32_t {
    None = 0,
    MainMissionUI = 2,
    ClickPlayerUpgrade = 3,
    ClickUpgradeCompany = 4,
    ClickCompany = 5,
    ClickTargetBuilding = 6,
    ClickInvestButton = 7,
    ClickBuildingInfoHireStaffButton = 8,
    ClickLivePlatformStartButton = 9,
    ClickPlayerUpgradeButton = 10,
    ClickBuildingInfoUpgradeButton = 11,
    ClickBuildingUpgradeButton = 12,
    ClickBuildingInfoSendCharacter = 13,
    ClickAnchor = 14,
    ClickAnchorUpgradeButton = 15,
    ClickLiveSceneUnlockEnterButton = 16,
    ClickPlayerInfoButtonFromHome = 17,
    ClickPlayerInfoButtonFromBusiness = 18,
    ClickDrawCardButton = 19,
    ClickLiveSceneUpgradeButton = 20,
};

// The key's name ("ClickAnchor"); empty for a number that is no key.
constexpr std::string_view WeaklyGuideKeyName(WeaklyGuideKey key) {
    // There is no default label, so a compiler that warns about unhandled enumerators can report a
    // key left out here.
    switch (key) {
        case WeaklyGuideKey::None: return "None";
        case WeaklyGuideKey::MainMissionUI: return "MainMissionUI";
        case WeaklyGuideKey::ClickPlayerUpgrade: return "ClickPlayerUpgrade";
        case WeaklyGuideKey::ClickUpgradeCompany: return "ClickUpgradeCompany";
        case WeaklyGuideKey::ClickCompany: return "ClickCompany";
        case WeaklyGuideKey::ClickTargetBuilding: return "ClickTargetBuilding";
        case WeaklyGuideKey::ClickInvestButton: return "ClickInvestButton";
        case WeaklyGuideKey::ClickBuildingInfoHireStaffButton: return "ClickBuildingInfoHireStaffButton";
        case WeaklyGuideKey::ClickLivePlatformStartButton: return "ClickLivePlatformStartButton";
        case WeaklyGuideKey::ClickPlayerUpgradeButton: return "ClickPlayerUpgradeButton";
        case WeaklyGuideKey::ClickBuildingInfoUpgradeButton: return "ClickBuildingInfoUpgradeButton";
        case WeaklyGuideKey::ClickBuildingUpgradeButton: return "ClickBuildingUpgradeButton";
        case WeaklyGuideKey::ClickBuildingInfoSendCharacter: return "ClickBuildingInfoSendCharacter";
        case WeaklyGuideKey::ClickAnchor: return "ClickAnchor";
        case WeaklyGuideKey::ClickAnchorUpgradeButton: return "ClickAnchorUpgradeButton";
        case WeaklyGuideKey::ClickLiveSceneUnlockEnterButton: return "ClickLiveSceneUnlockEnterButton";
        case WeaklyGuideKey::ClickPlayerInfoButtonFromHome: return "ClickPlayerInfoButtonFromHome";
        case WeaklyGuideKey::ClickPlayerInfoButtonFromBusiness: return "ClickPlayerInfoButtonFromBusiness";
        case WeaklyGuideKey::ClickDrawCardButton: return "ClickDrawCardButton";
        case WeaklyGuideKey::ClickLiveSceneUpgradeButton: return "ClickLiveSceneUpgradeButton";
    }
    // Reached only by a cast number such as 1 or 21. None does not end here: it yields the text
    // "None", so an empty result cannot be used to test for it.
    return {};
}

}  // namespace QXGame
