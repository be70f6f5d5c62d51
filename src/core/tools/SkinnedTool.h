#pragma once
// Skinned-mesh helpers (bone lists, rebinding a skeleton, materials by object name). There are
// no skinned meshes in this build: the records are kept, the mesh operations do nothing, and
// only the plain node search works.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Material.h"
#include "platform/kernel/SceneObject.h"

namespace QXGame {

class SkinnedTool {
public:
    struct SkinInfo {
        Platform::ComponentRef<Platform::Component> SkinnedMeshRenderer;
        std::vector<std::string> BonesInfo;
        std::string RootBoneInfo;
    };

    // No skinned meshes: always an empty list.
    static std::vector<SkinInfo> SaveBonesInfo(const Platform::GameObject* root, bool isOriginMesh) {
        (void)root, (void)isOriginMesh;
        return {};
    }
    // No renderers: always none.
    static std::vector<Platform::Material> FindMaterialsByName(std::string_view targetName,
                                                                const Platform::GameObject* object) {
        (void)targetName, (void)object;
        return {};
    }
    // No renderers to rebind.
    static void BindSkeleton(const Platform::GameObject* target, const std::vector<SkinInfo>& skinInfos) {
        (void)target, (void)skinInfos;
    }

    // Depth first: the node itself when its name matches; else each child in order, the child
    // when its name matches, else the match found below it; none.
    static Platform::GameObject* FindChildRecursion(Platform::GameObject* node, std::string_view name) {
        if (!node) return nullptr;
        if (node->Name() == name) return node;
        for (Platform::GameObject* child : node->Children())
            if (Platform::GameObject* found = FindChildRecursion(child, name)) return found;
        return nullptr;
    }
};

}  // namespace QXGame
