/*
 * Maps game states to music ids and starts the matching track when the state machine reports a
 * change. Init must run once to attach the listener; each event then passes the filters in
 * OnStateChanged, is resolved to an id and reaches Play, which delays the start. The current track
 * is not stored here but read from SoundExtension.
 */
#include "core/audio/BGMManager.h"

#include <string>

#include "platform/framework/GameEntry.h"
#include "core/states/GameStateManager.h"
#include "core/audio/SoundExtension.h"
#include "core/tools/YieldHelper.h"
#include "platform/media/SoundComponent.h"
#include "platform/ui/UIComponent.h"
#include "ui/UIComponentExtend.h"

namespace QXGame {

// The state machine's event may outlive the manager (or go first, at exit): the listener only
// checks a token of its own and never reaches a manager that has gone.
BGMManager::~BGMManager() { _alive.reset(); }

void BGMManager::Init() {
    if (_initialised) return;
    _initialised = true;
    // Static, so managers created one after another in the same process get different listener
    // names, ending in #1, then #2.
    static int instances = 0;
    std::weak_ptr<bool> alive = _alive;
    GameStateManager::OnStateChanged.AddListener(Listener<std::type_index>::Make(
        ListenerOwner::Plain(_alive.get()), "BGMManager.OnStateChanged#" + std::to_string(++instances),
        [this, alive](std::type_index type) {
            if (!alive.expired()) OnStateChanged(type);
        }));
    // Bound to the constant: a later change of defaultBGMId reaches only states without an entry.
    RegisterStateBGM<GameState_Home>(DefaultBGMId);
}

void BGMManager::RegisterStateBGM(std::type_index stateType, int32_t clipCode) {
    _stateBGMMap.emplace(stateType, clipCode);
}

int32_t BGMManager::BGMOf(std::type_index stateType) const {
    auto it = _stateBGMMap.find(stateType);
    return it == _stateBGMMap.end() ? defaultBGMId : it->second;
}

int32_t BGMManager::curBgmId() const { return SoundExtension::CurrentMusicID; }

void BGMManager::OnStateChanged(std::type_index type) {
    if (type == std::type_index(typeid(GameState_Video))) return;
    Platform::StateMachine* machine = GameStateManager::Machine();
    if (!machine || !dynamic_cast<GameStateBase*>(machine->GetNode(type))) return;
    if (GameEntry::UI && UIComponentExtend::GetUIForm(*GameEntry::UI, UIFormType::LiveUI)) return;
    Play(BGMOf(type));
}

void BGMManager::Play(int32_t id) {
    if (id == SoundExtension::CurrentMusicID) return;
    // The delayed call captures just the id and looks up the sound component when it fires, so it
    // needs neither the manager nor an old component pointer.
    YieldHelper::CallAfterOnSeconds(
        [id] {
            if (GameEntry::Sound) SoundExtension::PlayMusic(*GameEntry::Sound, id);
        },
        _fadeDuration);
}

}  // namespace QXGame
