#pragma once
// Two layout components of the screens:
//   - RebuildLayoutOnEnable: each time its node is shown, after every behaviour has updated in
//     that frame, the shown content-size fitters of its subtree rebuild at once and the canvases
//     update (a text set while hidden sizes its frame before it is seen).
//   - AspectSafeAreaHelper: at creation fits its frame into the screen's safe area, keeping at
//     least 2 % of the height free at the bottom and the top.
#include "platform/kernel/SceneObject.h"

namespace QXGame {

class RebuildLayoutOnEnable : public Platform::Component {
public:
    bool IsWaiting() const { return _waiting; }

protected:
    void OnEnable() override { _waiting = true; }
    void OnDisable() override { _waiting = false; }
    void LateUpdate() override;

private:
    bool _waiting = false;
};

class AspectSafeAreaHelper : public Platform::Component {
public:
    static constexpr float anchorMaxY = 0.98f;
    static constexpr float anchorMinY = 0.02f;

protected:
    void Awake() override;
};

}  // namespace QXGame
