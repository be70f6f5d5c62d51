#pragma once
// Animation-controller stand-in: there are no clips to play, so a controller only records the
// triggers it was given (in order), which presenters and tests read.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/kernel/SceneObject.h"

namespace QXGame::Platform {

class Animator : public Component {
public:
    void SetTrigger(int32_t triggerId) { _triggers.push_back(triggerId); }
    const std::vector<int32_t>& Triggers() const { return _triggers; }
    int TriggerCount(int32_t triggerId) const {
        return static_cast<int>(std::count(_triggers.begin(), _triggers.end(), triggerId));
    }

private:
    std::vector<int32_t> _triggers;
};

}  // namespace QXGame::Platform
