#pragma once
// Padding around laid-out cells, as layouts take it: x left, y top, z right, w bottom.
namespace QXGame {

struct UIBorder {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

}  // namespace QXGame
