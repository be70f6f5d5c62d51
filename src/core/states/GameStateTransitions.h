#pragma once
// The two transition nodes of the game-state machine. Whoever enters one first puts its values
// into the machine's blackboard (GameStateManager::ChangeUI / ChangeScene do both).
//
// GameState_ChangeUI: blocks input, opens form "to" (user data: the bag, or this node without
// one) and waits for the form-opened event carrying that same user data; in its next step it
// closes form "from" and runs the done callback. When the form layer refuses the form, queues
// it, or its load fails or is cancelled, it runs the failure callback instead (with an error
// line). Input comes back on when the node is left.
//
// GameState_ChangeScene: notes the scenes loaded so far, then loads the named scene additively
// and unloads the noted ones once it has loaded (an empty name only unloads them); in the first
// step in which both are done it runs the done callback. A load that fails or is refused runs
// the failure callback instead.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/framework/StateMachine.h"
#include "ui/UIFormType.h"

namespace QXGame {

namespace Platform {
class UIComponent;
class SceneComponent;
struct SceneEvent;
}  // namespace Platform

class GameChangeStateBase : public Platform::StateNode {
public:
    void OnCreate(Platform::StateMachine& machine) override { Machine = &machine; }
    Platform::StateMachine* Machine = nullptr;
};

class GameState_ChangeUI : public GameChangeStateBase {
public:
    using Action = std::function<void()>;
    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override;

private:
    void Fail(std::string reason);

    Action _loadUISuccessAction;
    Action _loadUIFailureAction;
    Action _closeUIAction;
    bool _canChangeUI = false;
    bool _failed = false;
    std::string _failReason;
    std::any _userData;
    UIFormType _toUIFormType = UIFormType::Undefined;
    int32_t _loadSerialId = 0;
    Platform::UIComponent* _ui = nullptr;
    int _openListener = 0;
    int _failListener = 0;
};

class GameState_ChangeScene : public GameChangeStateBase {
public:
    using Action = std::function<void()>;
    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override;

private:
    void OnSceneEvent(const Platform::SceneEvent& e);
    void UnloadNoted();

    std::vector<std::string> _loadedSceneAssetNames;
    std::string _sceneName;
    Action _loadSceneSuccessAction;
    Action _loadSceneFailureAction;
    bool _loadSceneSuccess = false;
    bool _unloadSceneSuccess = false;
    bool _failed = false;
    std::string _failReason;
    Platform::SceneComponent* _scenes = nullptr;
    int _listener = 0;
};

// Whether two form user data values are the same object (the same bag, the same node).
bool SameUserData(const std::any& a, const std::any& b);

}  // namespace QXGame
