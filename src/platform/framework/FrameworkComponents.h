#pragma once
// The application framework's small components: the base component (game speed and the editor
// resource switch), the on-screen debugger, and the components the game reaches through the
// entry object but never calls into (data nodes, downloads, entities, framework events, state
// machines, network channels, object pools). Those hold no behaviour of their own here: the
// game does not use them, and each is present only so that every framework slot of the entry
// object is filled the same way.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace QXGame::Platform {

class Host;

class BaseComponent {
public:
    // The game speed is the Host's time scale; without a Host it is held here.
    explicit BaseComponent(Host* host = nullptr) : _host(host) {}

    float GameSpeed() const;
    // Negative speeds count as 0 (paused).
    void SetGameSpeed(float speed);
    void ResetNormalGameSpeed() { SetGameSpeed(1.0f); }
    bool IsGamePaused() const { return GameSpeed() <= 0.0f; }

    // Assets come straight from the asset folder (the editor simulation of the asset package).
    bool EditorResourceMode() const { return _editorResourceMode; }
    void SetEditorResourceMode(bool on) { _editorResourceMode = on; }

private:
    Host* _host;
    float _speed = 1.0f;
    bool _editorResourceMode = false;
};

// One developer command of the debugger window: a name and what it does with the text typed
// next to it (empty when none).
struct DebuggerCommand {
    std::string name;
    std::function<void(const std::string& text)> action;
    // Optional: the command's on/off state, drawn green when on.
    std::function<bool()> state;
    // Optional: the label to show in place of the name.
    std::function<std::string()> label;
};

// One line of the debugger's info page: a name and a value read when the page is shown.
struct DebuggerInfo {
    std::string name;
    std::function<std::string()> value;
};

// The framework's on-screen debugger. There is no screen: it keeps the lists it was handed, its
// window switch, and runs the full-window actions when its window enters or leaves full-screen.
class DebuggerComponent {
public:
    void SetCommandDatas(std::vector<DebuggerCommand> commands) { _commands = std::move(commands); }
    void SetInfoDatas(std::vector<DebuggerInfo> infos) { _infos = std::move(infos); }
    // The first runs when the window goes full-screen, the second when it leaves full-screen.
    void SetFullWindowAction(std::function<void()> onEnter, std::function<void()> onLeave) {
        _onEnterFullWindow = std::move(onEnter);
        _onLeaveFullWindow = std::move(onLeave);
    }

    const std::vector<DebuggerCommand>& CommandDatas() const { return _commands; }
    const std::vector<DebuggerInfo>& InfoDatas() const { return _infos; }

    // The small window with the GM button.
    bool ActiveWindow() const { return _activeWindow; }
    // Switching the window off leaves full-screen first.
    void SetActiveWindow(bool on) {
        if (!on && _fullWindow) SetFullWindow(false);
        _activeWindow = on;
    }

    bool IsFullWindow() const { return _fullWindow; }
    // Switching to the state it is already in does nothing.
    void SetFullWindow(bool on);

private:
    std::vector<DebuggerCommand> _commands;
    std::vector<DebuggerInfo> _infos;
    std::function<void()> _onEnterFullWindow;
    std::function<void()> _onLeaveFullWindow;
    bool _activeWindow = false;
    bool _fullWindow = false;
};

// Entities are scene objects the framework spawns by asset; this game spawns none through it,
// so there is never anything to hide.
class EntityComponent {
public:
    int32_t Count() const { return 0; }
    void HideAllLoadingEntities() {}
    void HideAllLoadedEntities() {}
};

// Not used by the game (see the header comment).
class DataNodeComponent {};
class DownloadComponent {};
class EventComponent {};
class FsmComponent {};
class NetworkComponent {};
class ObjectPoolComponent {};

}  // namespace QXGame::Platform
