/*
 * Gives sprite atlas folder names as compile-time text, so code that asks for a sprite passes a
 * named constant and a misspelt one fails to compile. There are no functions and no state here.
 * What counts at run time is the text on the right, since the identifier on the left is gone after
 * compilation.
 */
#pragma once
// Sprite atlases: each name is a folder under "Assets/RawAsset/Sprites/"; a sprite is loaded
// by atlas and sprite name. Note Feature is "FeatureUI" and AnchorArtName is "Anchor/AnchorName".
#include <string_view>

namespace QXGame {

// Static constexpr members are implicitly inline, so many source files can include this header
// without a separate definition. The views point at string literals, which live as long as the
// program, so a view may be stored freely.
struct AtlasID {
    static constexpr std::string_view SettingDialog = "SettingDialog";
    static constexpr std::string_view Mission = "Mission";
    static constexpr std::string_view Feature = "FeatureUI";
    static constexpr std::string_view ShopUI = "ShopUI";
    static constexpr std::string_view OpenServerActivityUI = "OpenServerActivityUI";
    static constexpr std::string_view DailyMissionUI = "DailyMissionUI";
    // A slash in the value steps into a subfolder: this one stands for
    // "Assets/RawAsset/Sprites/GameItem/GameItemBg".
    static constexpr std::string_view GameItemBg = "GameItem/GameItemBg";
    static constexpr std::string_view GameItemIcon = "GameItem/GameItemIcon";
    static constexpr std::string_view FunctionIcon = "FunctionIcon";
    static constexpr std::string_view LiveIcon = "LiveModule/LiveIcon";
    static constexpr std::string_view LiveTag = "LiveModule/LiveTag";
    static constexpr std::string_view LiveScene = "LiveModule/LiveScene";
    static constexpr std::string_view LiveProfilePicture = "LiveModule/LiveProfilePicture";
    static constexpr std::string_view LiveChoosePlatformUI = "LiveModule/LiveChoosePlatformUI";
    // The folder lies under LiveModule although the identifier has no Live prefix.
    static constexpr std::string_view SkillIcon = "LiveModule/SkillIcon";
    static constexpr std::string_view AnchorIcon = "Anchor/Icon";
    static constexpr std::string_view AnchorRarityIcon = "Anchor/RarityIcon";
    static constexpr std::string_view AnchorRarityBg = "Anchor/RarityBg";
    static constexpr std::string_view AnchorCardShowImage = "Anchor/CardShowImage";
    static constexpr std::string_view AnchorChangeType = "Anchor/ChangeType";
    static constexpr std::string_view AnchorGiftIcon = "Anchor/GiftIcon";
    static constexpr std::string_view AnchorArtName = "Anchor/AnchorName";
    static constexpr std::string_view AnchorClothes = "Anchor/AnchorClothes";
    static constexpr std::string_view DrawCardBg = "DrawCard/DrawCardBg";
    // Differs from BuildingImage below: "Building" and "BuildingImage" are two sibling folders, so
    // the constants are not interchangeable.
    static constexpr std::string_view BusinessBuilding = "BusinessModule/Building";
    static constexpr std::string_view BuildingImage = "BusinessModule/BuildingImage";
    static constexpr std::string_view BuildingInfoUI = "BusinessModule/BuildingInfoUI";
    static constexpr std::string_view CompanyUpgradeUI = "BusinessModule/CompanyUpgradeUI";
    static constexpr std::string_view BusinessMainUI = "BusinessModule/BusinessMainUI";
    static constexpr std::string_view InvestMainUI = "InvestUI/InvestMainUI";
    static constexpr std::string_view InvestEvent = "InvestUI/InvestEvent";
};

}  // namespace QXGame
