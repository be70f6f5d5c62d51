#pragma once
// The building ids of the business: a building's id is its BuildingType value.
#include <cstdint>
#include <string>

namespace QXGame {

enum class BuildingType : std::int32_t {
    None = 0,
    TrainingCentre = 1,
    MultiFunctionPhotoShoot = 2,
    Bar = 3,
    LuxuryCarCenter = 4,
    Spa = 5,
    ShoppingMall = 6,
    ThemePark = 7,
    SportGym = 8,
    Restaurant = 9,
    ArtGallery = 10,
    PrivateBank = 11,
};

inline constexpr std::int32_t kFirstBuildingId = 1;
inline constexpr std::int32_t kLastBuildingId = 11;

// The enumerator's name, or the decimal value for a value without one.
std::string BuildingTypeName(BuildingType type);

}  // namespace QXGame
