#pragma once
// The burst where the player taps: a press released within canShowTime milliseconds (on the
// game clock) restarts the particle at the release point; longer presses and drags show nothing.
// The effect's node is placed in canvas units from the canvas's bottom-left corner, so its
// rectangle is anchored there.
#include <cstdint>

#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"
#include "platform/media/Particles.h"

namespace QXGame {

class ClickEffect : public Platform::Component {
public:
    Platform::ComponentRef<Platform::ParticleSystem> _particleSystem;
    int64_t canShowTime = 200;

    // Restarts the particle (stop, then play).
    void Init();
    // A screen point (pixels from the bottom-left) in units of the main canvas.
    static Platform::Vec2 ScreenToUIPos(Platform::Vec2 pos);

protected:
    void Update() override;

private:
    int64_t time = 0;
};

}  // namespace QXGame
