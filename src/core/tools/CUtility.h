#pragma once
// The game's shared small helpers. Top level: 64-bit values kept as decimal text in the
// settings store, image alpha, sprite aspect and a random reordering. The groups live in their
// own headers and are all pulled in here:
//   CUtility::Mono        scene objects and components   (CUtilityMono.h)
//   CUtility::Math        directions, random picks, clamp (CUtilityMath.h)
//   CUtility::ColorUtils  HTML colour parse               (CUtilityColorUtils.h)
//   CUtility::Tools       network reachability            (CUtilityTools.h)
//   CUtility::UGUITools   keeping UI rectangles on screen (CUtilityUGUITools.h)
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/kernel/Random.h"
#include "platform/ui/Sprite.h"

#include "core/tools/CUtilityColorUtils.h"
#include "core/tools/CUtilityMath.h"
#include "core/tools/CUtilityMono.h"
#include "core/tools/CUtilityTools.h"
#include "core/tools/CUtilityUGUITools.h"

namespace QXGame::CUtility {

// The setting's text parsed as a signed 64-bit decimal; `defaultValue` when the setting is
// missing, is not exactly such a number, or there is no settings store.
int64_t GetLong(std::string_view settingName, int64_t defaultValue);
// Writes the decimal text of `value`; the store is not flushed here.
void SetLong(std::string_view settingName, int64_t value);

// A new list of the items in random order: each item, in list order, is inserted at a position
// drawn from 0 to the new list's count, both inclusive. The input is unchanged.
template <class T>
std::vector<T> RandomSortList(const std::vector<T>& list, Platform::IRandom& random) {
    std::vector<T> sorted;
    sorted.reserve(list.size());
    for (const T& item : list) {
        const int32_t at = random.Range(0, static_cast<int32_t>(sorted.size()) + 1);
        sorted.insert(sorted.begin() + at, item);
    }
    return sorted;
}

// Seed of RandomSortList's own generator: the host's wall clock in ms. It is injected (tests fix
// it), never the system clock, so a reordering replays exactly; like any clock seed, two
// reorderings in the same millisecond come out the same. 0 without a host.
uint64_t RandomSortSeed();

// RandomSortList draws from a generator of its own, not the shared random source, so that
// reordering a list does not shift the game's other draws.
template <class T>
std::vector<T> RandomSortList(const std::vector<T>& list) {
    Platform::SeededRandom random(RandomSortSeed());
    return RandomSortList(list, random);
}

// Keeps red, green and blue; alpha becomes `a` clamped to 0..1.
void SetAlpha(Platform::Image& image, float a);
float GetAlpha(const Platform::Image& image);

// Height / width when isWidth, else width / height, of the sprite's rectangle.
float GetAspectRatio(const Platform::Sprite& sprite, bool isWidth);

}  // namespace QXGame::CUtility
