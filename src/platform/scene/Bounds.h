#pragma once
// An axis-aligned box given by its centre and size, as the engine reports bounds.
#include "platform/kernel/Vec.h"

namespace QXGame::Platform {

struct Bounds {
    Vec3 center;
    Vec3 size;

    friend bool operator==(const Bounds&, const Bounds&) = default;
    Vec3 Min() const { return center - size * 0.5f; }
    Vec3 Max() const { return center + size * 0.5f; }
    static Bounds FromMinMax(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, max - min}; }
};

}  // namespace QXGame::Platform
