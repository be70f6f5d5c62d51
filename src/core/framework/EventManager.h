#pragma once
// The process-wide event bus: a feature raises an int32 event id (the ids of Constant::Event)
// with an optional payload, and every listener of that id runs at once, inside the raise.
//
// Listeners are EventDelegate values: a callable plus an identity (owner + handler, see
// ListenerIdentity.h). Typical use from a widget:
//
//   _events.AddListener(Constant::Event::CurrencyChange,
//                       EventManager::EventDelegate::Bind(this, &CurrencyCell::OnCurrencyChange));
//   ...
//   _events.RemoveAllListener();
//
// A raise walks the id's listeners as they were when it started, less those removed meanwhile
// (also by nested raises): a listener added during a raise is first called by the next one, a
// listener removed during a raise is not called any more in it (its owner may be gone with it).
// A listener whose scene owner is destroyed is skipped and dropped. A listener that throws is
// logged and the rest still run.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/framework/CustomEventArgs.h"
#include "core/framework/ListenerIdentity.h"
#include "core/framework/Singleton.h"

namespace QXGame {

class EventManager : public Singleton<EventManager> {
public:
    // The payload is nullptr for events raised without one.
    using EventDelegate = Listener<const CustomEventArgs*>;

    // Appends the listener to the id's list; a listener already there is refused and logged.
    static void AddListener(int32_t eventId, const EventDelegate& listener);
    // Removes the listener from the id's list; an unknown id or listener is logged.
    static void RemoveListener(int32_t eventId, const EventDelegate& listener);
    // Calls the id's listeners in registration order; an id nobody registered does nothing.
    static void NotifyEvent(int32_t eventId, const CustomEventArgs* args = nullptr);
    static void NotifyEvent(int32_t eventId, const CustomEventArgs& args) { NotifyEvent(eventId, &args); }

    // Whether the id ever had a list (lists stay, possibly empty, once made), and its live size.
    static bool HasEventList(int32_t eventId);
    static int32_t ListenerCount(int32_t eventId);

private:
    friend class EventGroup;
    struct Registration {
        EventDelegate listener;
        // Set when it is taken off: a raise already walking the list skips it.
        bool removed = false;
    };
    using Entry = std::shared_ptr<Registration>;
    using EntryList = std::vector<Entry>;

    // Drops listeners whose scene owner is gone; they are never called again.
    static void DropDeadOwners(EntryList& list);
    // Takes the entry off the list, and out of any raise walking it.
    static void Erase(EntryList& list, EntryList::iterator at);
    // Takes the listener off by identity alone, silently: for a group going away with its
    // owner, when asking the owner whether it is alive is no longer safe.
    static void Forget(int32_t eventId, const EventDelegate& listener);

    std::unordered_map<int32_t, EntryList> _events;
};

// The listener side: an owner gathers its registrations in one group while it is shown and drops
// them all at once when it closes. A group also drops them when it is destroyed with its owner,
// so a closed-and-destroyed owner never leaves listeners on the bus.
class EventGroup {
public:
    EventGroup() = default;
    ~EventGroup();
    EventGroup(const EventGroup&) = delete;
    EventGroup& operator=(const EventGroup&) = delete;

    // Records the listener in the group and registers it on the bus; a listener the group already
    // holds for that id is logged and ignored.
    void AddListener(int32_t eventId, const EventManager::EventDelegate& listener);
    // Removes every recorded listener from the bus, in the group's order, and empties the group.
    void RemoveAllListener();

    bool Empty() const { return _events.empty(); }

private:
    // Ids in the order the group first saw them.
    std::vector<std::pair<int32_t, std::vector<EventManager::EventDelegate>>> _events;
};

}  // namespace QXGame
