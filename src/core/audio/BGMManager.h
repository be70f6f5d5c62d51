#pragma once
// The background music follows the game state: each state may have its own track, every other
// state plays the default one. A change of state starts its track 0.2 s later (scaled time)
// unless it is already the current music. Entering the video state, the initial and transition
// nodes, and any state while the live broadcast's form 10301 is open (it plays its own music)
// change nothing.
//
//   BGMManager::Instance().Init();   // the main game, after the first switch has started
#include <cstdint>
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>

#include "core/framework/Singleton.h"

namespace QXGame {

class BGMManager : public Singleton<BGMManager> {
public:
    static constexpr int32_t DefaultBGMId = 83010;

    int32_t defaultBGMId = DefaultBGMId;

    // Listens to the state machine and gives the home state the default track. Once per run.
    void Init();
    // The first registration of a state wins.
    void RegisterStateBGM(std::type_index stateType, int32_t clipCode);
    template <class T>
    void RegisterStateBGM(int32_t clipCode) {
        RegisterStateBGM(typeid(T), clipCode);
    }
    // The track registered for a state, or the default.
    int32_t BGMOf(std::type_index stateType) const;
    // The current music id.
    int32_t curBgmId() const;

    ~BGMManager();

private:
    void OnStateChanged(std::type_index type);
    void Play(int32_t id);

    float _fadeDuration = 0.2f;
    std::map<std::type_index, int32_t> _stateBGMMap;
    bool _initialised = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace QXGame
