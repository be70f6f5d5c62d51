/*
 * Times one burst of a pooled particle object by adding up frame time instead of asking the
 * particle system whether it has ended. The system and its length are looked up once at init, each
 * spawn with autoPlay set restarts the clock, and the per-frame update raises the stop actions
 * when the clock reaches that length. The clock moves only while a listener waits, so setting a
 * stop action is what drives the end of the burst.
 */
#include "ui/effects/ParticlePrefab.h"

#include "platform/resources/PrefabRegistry.h"
#include "platform/ui/RectTransform.h"
#include "ui/depth/UIDepth.h"

namespace QXGame {

void ParticlePrefab::OnInit(PrefabObjectPoolManager* manager) {
    QXPoolObjectBase::OnInit(manager);
    OnCreate();
}

void ParticlePrefab::OnCreate() {
    Platform::ParticleSystem* system = gameObject()->GetComponentInChildren<Platform::ParticleSystem>(true);
    _particleSystem = system;
    // Without a system _totalDuration stays 0, so a stop action is raised on the next update.
    if (!system) return;
    system->playOnAwake = false;
    system->loop = false;
    _totalDuration = system->duration;
}

void ParticlePrefab::OnSpawn(PrefabObjectPoolManager* manager) {
    QXPoolObjectBase::OnSpawn(manager);
    if (autoPlay) Play();
}

void ParticlePrefab::OnDeSpawn(PrefabObjectPoolManager* manager) {
    QXPoolObjectBase::OnDeSpawn(manager);
    // Listeners belong to one use of the object; left in place they would fire during its next
    // spawn.
    OnParticleSystemStoppedAction.RemoveAllListeners();
}

void ParticlePrefab::Play() { _currentDuration = 0.0f; }

void ParticlePrefab::SetStopAction(std::function<void()> stopAction) {
    OnParticleSystemStoppedAction.AddListener(std::move(stopAction));
    if (autoRecycle) {
        // Held as a reference, so the recycle step does nothing if the component is gone by then.
        Platform::ComponentRef<ParticlePrefab> self(this);
        OnParticleSystemStoppedAction.AddListener([self] {
            if (ParticlePrefab* p = self.Get()) p->DoRecycle();
        });
    }
}

void ParticlePrefab::OnUpdate(float deltaTime) {
    QXPoolObjectBase::OnUpdate(deltaTime);
    // An action set late still waits the full length: with a 2 s burst and an action set 1 s after
    // the spawn, it is raised about 3 s after the spawn.
    if (OnParticleSystemStoppedAction.ListenerCount() == 0) return;
    _currentDuration += deltaTime;
    if (_currentDuration < _totalDuration) return;
    // Cleared before the actions run: an action may spawn this object again and set new ones.
    Platform::UIEvent<> stopped = std::move(OnParticleSystemStoppedAction);
    // A moved-from event need not be empty, so it is emptied explicitly.
    OnParticleSystemStoppedAction.RemoveAllListeners();
    stopped.Invoke();
}

void UIParticlePrefab::RegisterTemplate(const std::string& assetPath, float seconds) {
    Platform::PrefabRegistry::Register(assetPath, [seconds](Platform::GameObject& root) {
        root.AddComponent<Platform::RectTransform>();
        root.AddComponent<UIParticlePrefab>();
        Platform::GameObject& fx = *root.GetScene().Create("Particle", root.Ref());
        fx.AddComponent<Platform::RectTransform>();
        fx.AddComponent<Platform::ParticleSystem>()->duration = seconds;
        fx.AddComponent<Platform::UIParticle>();
        fx.AddComponent<Platform::ParticleSystemRenderer>();
        // Drawn just above the form it plays in.
        auto* depth = root.AddComponent<UIDepth>();
        depth->isUI = false;
        depth->sortingOrder = 1;
    });
}

void UIParticlePrefab::OnCreate() {
    ParticlePrefab::OnCreate();
    _particle = gameObject()->GetComponentInChildren<Platform::UIParticle>(true);
}

// OnSpawn reaches this override through the virtual call, so autoPlay starts the visible effect
// together with the clock.
void UIParticlePrefab::Play() {
    ParticlePrefab::Play();
    if (Platform::UIParticle* particle = _particle.Get()) particle->Play();
}

}  // namespace QXGame
