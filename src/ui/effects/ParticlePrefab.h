#pragma once
// The pooled particle object: made once per pool object, it finds its particle system, switches
// off the system's own start and looping, and times one burst itself. A caller that wants to know
// when the burst is over passes a stop action; with autoRecycle the object also goes back to its
// pool then.
//
//   PrefabObjectPoolManager::Instance()->SpawnAsync<UIParticlePrefab>(60102, [](UIParticlePrefab* p) {
//       if (p) p->SetStopAction([] { ... });
//   });
//
// The stop timer runs on the pool's per-frame hook (scaled frame time) and only while a stop
// action waits. A particle given back early never raises its stop actions.
#include <string>

#include "core/assets/QXPoolObjectBase.h"
#include "platform/kernel/SceneObject.h"
#include "platform/media/Particles.h"
#include "platform/ui/UIEvent.h"

namespace QXGame {

class ParticlePrefab : public QXPoolObjectBase {
public:
    bool autoPlay = true;
    bool autoRecycle = true;
    Platform::UIEvent<> OnParticleSystemStoppedAction;

    void OnInit(PrefabObjectPoolManager* manager) override;
    void OnSpawn(PrefabObjectPoolManager* manager) override;
    void OnDeSpawn(PrefabObjectPoolManager* manager) override;
    void OnUpdate(float deltaTime) override;

    void SetStopAction(std::function<void()> stopAction);
    // Restarts the stop timer. The plain object does not start its system (a UI particle does):
    // plain particles are started by whoever placed them.
    virtual void Play();

    Platform::ParticleSystem* System() const { return _particleSystem.Get(); }
    float TotalDuration() const { return _totalDuration; }
    float CurrentDuration() const { return _currentDuration; }

protected:
    // Run once when the pool makes the object.
    virtual void OnCreate();

    Platform::ComponentRef<Platform::ParticleSystem> _particleSystem;
    float _totalDuration = 0.0f;
    float _currentDuration = 0.0f;
};

class UIParticlePrefab : public ParticlePrefab {
public:
    // A pooled effect template: the particle object with one UI particle system of `seconds`
    // (the effects carry no art; their length is what the game waits for).
    static void RegisterTemplate(const std::string& assetPath, float seconds);

    void Play() override;
    Platform::UIParticle* Particle() const { return _particle.Get(); }

protected:
    void OnCreate() override;

private:
    Platform::ComponentRef<Platform::UIParticle> _particle;
};

}  // namespace QXGame
