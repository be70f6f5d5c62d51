#pragma once
// A record's own multicast callback (RefreshLevelEvent, BeforeReduceEvent, LevelUpAction, ...):
// listeners are added and removed by identity (ListenerIdentity.h) and called in the order they
// were added. Not saved: models simply do not list it in their JsonFields().
//
//   EventAction<> RefreshLevelEvent;
//   RefreshLevelEvent.AddListener(EventAction<>::ListenerType::Bind(this, &LevelLabel::Refresh));
//   RefreshLevelEvent.Invoke();
//
// A listener added while the event runs is first called at the next Invoke; one removed while
// it runs is not called any more. Listeners whose scene owner is gone are skipped and dropped.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/framework/ListenerIdentity.h"

namespace QXGame {

template <typename... Args>
class EventAction {
public:
    using ListenerType = Listener<Args...>;

    // False (and nothing added) when the same listener is already there.
    bool AddListener(const ListenerType& listener) {
        for (const auto& entry : _listeners)
            if (*entry == listener) return false;
        _listeners.push_back(std::make_shared<Entry>(listener));
        return true;
    }
    bool RemoveListener(const ListenerType& listener) {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
            if (**it == listener) {
                (*it)->removed = true;
                _listeners.erase(it);
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners() {
        for (const auto& entry : _listeners) entry->removed = true;
        _listeners.clear();
    }

    void Invoke(Args... args) {
        const std::vector<std::shared_ptr<Entry>> snapshot = _listeners;
        for (const auto& entry : snapshot)
            if (!entry->removed) entry->listener(args...);
        std::erase_if(_listeners, [](const std::shared_ptr<Entry>& e) { return !e->listener.OwnerAlive(); });
    }

    bool HasListeners() const { return !_listeners.empty(); }
    int32_t Count() const { return static_cast<int32_t>(_listeners.size()); }

private:
    struct Entry {
        explicit Entry(const ListenerType& l) : listener(l) {}
        bool operator==(const ListenerType& other) const { return listener == other; }
        ListenerType listener;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> _listeners;
};

}  // namespace QXGame
