/*
 * Turns two points into an angle and an angle into one of eight directions, and supplies the
 * random helpers with their generator and error log. Angle returns degrees from -180 to 180, the
 * range DirectionOfAngle is written for.
 */
#include "core/tools/CUtilityMath.h"

#include <cmath>
#include <string>

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"

namespace QXGame::CUtility::Math {

float Angle(Platform::Vec2 from, Platform::Vec2 to) {
    const float dy = to.y - from.y;
    const float dx = to.x - from.x;
    // Identical points give 0, which DirectionOfAngle maps to Right.
    return static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx))) * 57.29578f;
}

Direction DirectionOfAngle(float angle) {
    // Each range includes its lower bound and excludes its upper, so exactly 22.5 is UpRight, not
    // Right.
    if (angle >= -22.5f && angle < 22.5f) return Direction::Right;
    if (angle >= 22.5f && angle < 67.5f) return Direction::UpRight;
    if (angle >= 67.5f && angle < 112.5f) return Direction::Up;
    if (angle >= 112.5f && angle < 135.0f) return Direction::UpLeft;
    if (angle >= -67.5f && angle < -22.5f) return Direction::DownRight;
    if (angle >= -112.5f && angle < -67.5f) return Direction::Down;
    if (angle >= -135.0f && angle < -112.5f) return Direction::DownLeft;
    return Direction::Left;
}

Platform::IRandom* SharedRandom(const char* caller) {
    Platform::Host* host = Platform::Host::Current();
    if (!host) {
        Platform::EngineLog::Error(std::string("CUtility.Math.") + caller + ": no host to draw from");
        return nullptr;
    }
    // The host's own generator, not a copy: draws through this pointer advance the shared
    // sequence.
    return &host->Random();
}

void LogRandomFromListError(bool missing) {
    Platform::EngineLog::Error(missing ? "RandomFromList pools is null;" : "RandomFromList pools is empty;");
}

}  // namespace QXGame::CUtility::Math
