#pragma once
// The render layer of a scene object (0..31), which cameras filter by. The scene graph keeps no
// layer of its own: an object carries this component when it is on a layer other than Default.
#include <cstdint>

#include "platform/kernel/SceneObject.h"

namespace QXGame::Platform {

class ObjectLayer : public Component {
public:
    static constexpr int32_t Default = 0;
    int32_t layer = Default;

    static int32_t Of(const GameObject& object) {
        const auto* tag = object.GetComponent<ObjectLayer>();
        return tag ? tag->layer : Default;
    }
};

}  // namespace QXGame::Platform
