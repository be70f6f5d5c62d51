#pragma once
// Points between an object's local space and world space. The scene graph has no rotation
// maths, so a placement is a position and a scale per level.
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"

namespace QXGame::Platform {

// A point given in `node`'s local space, in world space.
inline Vec3 TransformPoint(const GameObject& node, Vec3 local) {
    return node.Position() + Vec3::Scale(node.LossyScale(), local);
}

// A world point in `node`'s local space. An axis along which the node is squashed to nothing
// maps every point to 0 rather than to infinity.
inline Vec3 InverseTransformPoint(const GameObject& node, Vec3 world) {
    const Vec3 scale = node.LossyScale();
    const Vec3 d = world - node.Position();
    auto div = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
    return {div(d.x, scale.x), div(d.y, scale.y), div(d.z, scale.z)};
}

}  // namespace QXGame::Platform
