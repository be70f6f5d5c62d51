#pragma once
// Resets a view's placement after it has been put under a new parent. Outside the game
// namespace so that every layer reaches it by its bare name.
#include "platform/kernel/SceneObject.h"

struct TransformExtension {
    // Local position 0, local Euler angles 0, local scale 1; nothing for no node.
    static void ResetOrigin(QXGame::Platform::GameObject* node) {
        if (!node) return;
        node->SetLocalPosition(QXGame::Platform::Vec3::Zero());
        node->SetLocalEulerAngles(QXGame::Platform::Vec3::Zero());
        node->SetLocalScale(QXGame::Platform::Vec3::One());
    }
};
