#pragma once
// The engine tag of a scene object ("Untagged" unless set). The scene graph keeps no tag of its
// own: an object carries this component when it has one. Form binding skips objects tagged
// "Unclick", for instance.
#include <string>
#include <string_view>

#include "platform/kernel/SceneObject.h"

namespace QXGame::Platform {

class ObjectTag : public Component {
public:
    static constexpr std::string_view Untagged = "Untagged";
    explicit ObjectTag(std::string t = std::string(Untagged)) : tag(std::move(t)) {}
    std::string tag;

    static std::string_view Of(const GameObject& object) {
        const auto* found = object.GetComponent<ObjectTag>();
        return found ? std::string_view(found->tag) : Untagged;
    }
    static void Set(GameObject& object, std::string tag) {
        if (auto* found = object.GetComponent<ObjectTag>()) {
            found->tag = std::move(tag);
            return;
        }
        object.AddComponent<ObjectTag>(std::move(tag));
    }
};

}  // namespace QXGame::Platform
