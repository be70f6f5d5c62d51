#pragma once
// Editor aid that records which fields of a component were bound to which child components.
// The game build reads none of it.
#include <string>
#include <vector>

#include "platform/kernel/SceneObject.h"

namespace QXGame {

class PrefabBinderTool : public Platform::Component {
public:
    struct BindInfo {
        Platform::ComponentRef<Platform::Component> component;
        std::string fieldInfoName;
    };

    std::string SuffixTag;
    Platform::ComponentRef<Platform::Component> targetComponent;
    std::vector<BindInfo> bindInfos;
};

}  // namespace QXGame
