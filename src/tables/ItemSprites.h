#pragma once
// The sprite names of item icons and of their rarity backgrounds. The item store draws with
// them and the content validator checks that each one is an entry of the atlas list
// (config/SpriteAtlases.csv), so an item kind added to the tables cannot go without its icon.
#include <cstdint>
#include <string>
#include <string_view>

namespace QXGame::ItemSprites {

// The name of an item kind (its icon in AtlasID::GameItemIcon); empty for a value without one.
std::string_view KindName(std::int32_t kind);
// The background of a colour class 1 (blue), 2 (purple), 3 (yellow) in AtlasID::GameItemBg;
// empty for another value.
std::string_view BackgroundSprite(std::int32_t backgroundType);
// Icons of the kinds that show a particular thing.
inline std::string AnchorIcon(std::int32_t anchorId) { return "Anchor_" + std::to_string(anchorId); }
inline std::string ClothesIcon(std::int32_t clothesId) { return "AnchorClothes_" + std::to_string(clothesId); }
inline std::string GiftIcon(std::int32_t giftId) { return "Gift_" + std::to_string(giftId); }
// The name of a function (UnifyFunctionType: its unlock row's id), empty for a value without
// one; its icon in AtlasID::FunctionIcon is "icon_" and the name, shown when it unlocks.
std::string_view FunctionName(std::int32_t function);
inline std::string FunctionIcon(std::int32_t function) { return "icon_" + std::string(FunctionName(function)); }

}  // namespace QXGame::ItemSprites
