#pragma once
// Camera effect that blurs what lies outside a focus depth. There is no renderer in this build,
// so the component only keeps its settings (set on the camera's object by whoever places it);
// nothing blurs.
#include <cstdint>
#include <memory>

#include "platform/scene/Camera.h"
#include "platform/ui/Material.h"
#include "platform/kernel/SceneObject.h"

namespace QXGame {

class DepthOfField : public Platform::Component {
public:
    static constexpr const char* ShaderName = "Custom/DepthOfFiled";

    bool ShowGizmosWire = true;
    // When set, the focus follows this node.
    Platform::GameObjectRef FocusOn;
    // Focus depth between the near (0) and far (1) clip planes.
    float FocusDistance = 0.5f;
    // Width of the sharp band.
    float FocusRange = 0.5f;
    float BlurSpread = 0.6f;
    int32_t BlurIterations = 3;
    int32_t BlurDownSample = 2;

    std::shared_ptr<Platform::Material> dMaterial;

private:
    Platform::ComponentRef<Platform::Camera> _camera;
};

}  // namespace QXGame
