#pragma once
// Plain singleton base for the managers that are not scene components (event bus, red points,
// reward fly, ...). The instance is made on first use with T's parameterless constructor.
// Everything runs on the main thread, so creation is deliberately unguarded.
//
//   class EventManager : public Singleton<EventManager> { ... };
//   EventManager::Instance().AddListener(...);
//
// A T that hides its constructor befriends Singleton<T>.
#include <memory>

namespace QXGame {

template <typename T>
class Singleton {
public:
    static T& Instance() {
        if (!_instance) _instance.reset(new T());
        return *_instance;
    }

    // True once Instance() has made the instance and Dispose() has not dropped it since.
    static bool HasInstance() { return _instance != nullptr; }

    // Drops the instance; the next Instance() makes a fresh one. Tests call it to start clean.
    // References taken from Instance() before this call are dangling afterwards.
    static void Dispose() { _instance.reset(); }

protected:
    Singleton() = default;
    ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

private:
    // Deleting through unique_ptr<T> needs T's destructor, which is public on the managers.
    static inline std::unique_ptr<T> _instance;
};

}  // namespace QXGame
