#pragma once
// Placeholder of the mesh helpers; the game build has none.

namespace QXGame {

class MeshTool {};

}  // namespace QXGame
