#pragma once
// Direction and random-pick helpers of the game's shared utilities. Random picks draw from
// the host's shared random source (integer ranges, upper bound exclusive).
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/kernel/Random.h"
#include "platform/kernel/Vec.h"

namespace QXGame {

enum class Direction : int32_t {
    None = 0,
    Up = 1,
    Down = 2,
    Left = 3,
    Right = 4,
    UpLeft = 5,
    UpRight = 6,
    DownLeft = 7,
    DownRight = 8,
};

}  // namespace QXGame

namespace QXGame::CUtility::Math {

// Degrees of the direction from `from` to `to`, in (-180, 180].
float Angle(Platform::Vec2 from, Platform::Vec2 to);
// The eight-way direction of an angle in degrees. The sectors are not symmetric: up-left ends at
// 135 and down-left starts at -135, everything outside the named sectors is Left.
Direction DirectionOfAngle(float angle);
inline Direction GetDirection(Platform::Vec2 from, Platform::Vec2 to) { return DirectionOfAngle(Angle(from, to)); }

// The host's shared random source; nullptr (with an error line naming `caller`) without a host.
Platform::IRandom* SharedRandom(const char* caller);
// Writes the error line of RandomFromList for a missing ("null") or empty list.
void LogRandomFromListError(bool missing);

// An item drawn uniformly from the list; a single item is returned without a draw. A missing or
// empty list logs an error and gives a default-constructed T (none, for handles and pointers).
template <class T>
T RandomFromList(const std::vector<T>* list) {
    if (!list) {
        LogRandomFromListError(true);
        return T{};
    }
    if (list->empty()) {
        LogRandomFromListError(false);
        return T{};
    }
    if (list->size() == 1) return list->front();
    Platform::IRandom* random = SharedRandom("RandomFromList");
    if (!random) return T{};
    return (*list)[static_cast<size_t>(random->Range(0, static_cast<int32_t>(list->size())))];
}
template <class T>
T RandomFromList(const std::vector<T>& list) {
    return RandomFromList(&list);
}

// In place: every index i, first to last, swaps with an index drawn over the whole list (not only
// the part not yet visited, so the orders are not all equally likely; kept as the game plays).
template <class T>
void ShuffleList(std::vector<T>& list) {
    if (list.empty()) return;
    Platform::IRandom* random = SharedRandom("ShuffleList");
    if (!random) return;
    const auto count = static_cast<int32_t>(list.size());
    for (int32_t i = 0; i < count; ++i) {
        const int32_t j = random->Range(0, count);
        using std::swap;
        swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
}

// Shuffles `list` in place, then returns its first `num` items (all of them when num is not
// below the count; none when num is negative).
template <class T>
std::vector<T> RandomChoose(std::vector<T>& list, int32_t num) {
    ShuffleList(list);
    if (num < 0) num = 0;
    const size_t take = static_cast<size_t>(num) < list.size() ? static_cast<size_t>(num) : list.size();
    return std::vector<T>(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(take));
}

// min when v compares below min; v when it compares at most max; else max.
template <class T>
T Clamp(const T& v, const T& min, const T& max) {
    if (v < min) return min;
    if (!(max < v)) return v;
    return max;
}

}  // namespace QXGame::CUtility::Math
