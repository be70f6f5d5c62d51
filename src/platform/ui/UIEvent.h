#pragma once
// A widget event: listeners in the order they were added, each called once per Invoke. A
// listener that throws is logged ("Uncaught exception in UI event listener: ...") and the others
// still run, so one broken handler cannot swallow a click for the rest of the screen.
// Listeners added or removed during an Invoke take effect from the next Invoke.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/kernel/Log.h"

namespace QXGame::Platform {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener; an empty function is refused (id 0).
    int AddListener(Listener listener) {
        if (!listener) return 0;
        const int id = _nextId++;
        _listeners.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }
    bool RemoveListener(int id) {
        for (size_t i = 0; i < _listeners.size(); ++i) {
            if (_listeners[i].id != id) continue;
            _listeners.erase(_listeners.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        return false;
    }
    void RemoveAllListeners() { _listeners.clear(); }
    int ListenerCount() const { return static_cast<int>(_listeners.size()); }

    void Invoke(Args... args) const {
        // A copy: listeners may add or remove listeners (or destroy this event's owner's state).
        std::vector<Entry> snapshot = _listeners;
        for (const Entry& e : snapshot) {
            try {
                (*e.fn)(args...);
            } catch (...) {
                LogUncaughtException("UI event listener");
            }
        }
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Listener> fn;
    };
    std::vector<Entry> _listeners;
    int _nextId = 1;
};

}  // namespace QXGame::Platform
