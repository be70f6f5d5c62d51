#pragma once
// Singleton base for managers that live on the scene as components (game states, proxies,
// pools, the clock, toasts). The first Instance() makes a persistent object named after the
// type and adds the component; a component placed some other way registers itself when it
// is created. A destroyed component counts as none, so the next Instance() makes a fresh one.
//
//   class ProxyManager : public MonoSingleton<ProxyManager> { ... };
//   ProxyManager::Instance()->...;
//
// Main thread only; creation is unguarded.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/kernel/SceneObject.h"

namespace QXGame {

namespace Detail {
// "QXGame::GameStateManager" -> "GameStateManager": the name the type is known by in logs and
// as the object name.
inline std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    if (const auto lt = name.find('<'); lt != std::string::npos) {
        const auto colons = name.rfind("::", lt);
        return colons == std::string::npos ? name : name.substr(colons + 2);
    }
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}
}  // namespace Detail

template <class T>
class MonoSingleton : public Platform::Component {
public:
    // The registered instance, made on a new persistent object when there is none alive.
    // Nullptr only when there is no host to make it on (logged).
    static T* Instance() {
        if (T* live = _instance.Get()) return live;
        _instance = nullptr;
        Platform::Host* host = Platform::Host::Current();
        if (!host) {
            Platform::EngineLog::Error("typeName:" + TypeName() + " has no host to live on");
            return nullptr;
        }
        Platform::GameObject* object = host->Scene().Create(TypeName()).Get();
        object->DontDestroyOnLoad();
        // Awake registers it; storing it here as well covers a derived OnCreated that skipped the base.
        _instance = object->template AddComponent<T>();
        return _instance.Get();
    }

    // The registered instance without making one.
    static T* InstanceIfAlive() { return _instance.Get(); }

    // Destroys the object carrying the registered instance (at the end of the frame).
    static void Dispose() {
        if (T* live = _instance.Get())
            if (Platform::GameObject* object = live->gameObject()) object->GetScene().Destroy(object->Ref());
    }

    static const std::string& TypeName() {
        static const std::string name = Detail::ShortTypeName(typeid(T));
        return name;
    }

    // Run when the component is created. A second instance of T logs and stays unregistered,
    // alive; the first stays registered. Derived managers that override it call the base.
    virtual void OnCreated() {
        if (_instance.Get()) {
            Platform::EngineLog::Error("typeName:" + TypeName() + " is Already Exist");
            return;
        }
        _instance = static_cast<T*>(this);
    }

    // Forgets the registered instance (the object stays alive, unregistered).
    virtual void Destroy() { _instance = nullptr; }

protected:
    MonoSingleton() = default;
    // Derived managers put their creation work in OnCreated (calling the base), not in Awake.
    void Awake() override { OnCreated(); }

private:
    static inline Platform::ComponentRef<T> _instance;
};

}  // namespace QXGame
