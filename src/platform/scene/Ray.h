#pragma once
// A half-line from an origin along a direction, as the engine's cameras and picking use it.
// The direction is normalised on construction (a zero direction stays zero).
#include <cmath>

#include "platform/kernel/Vec.h"

namespace QXGame::Platform {

struct Ray {
    Vec3 origin;
    Vec3 direction;

    Ray() = default;
    Ray(Vec3 o, Vec3 d) : origin(o), direction(d) {
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (length > 0.0f) direction = d * (1.0f / length);
    }
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace QXGame::Platform
