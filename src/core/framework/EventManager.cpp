/*
 * Keeps an ordered list of shared registrations for each event id and calls them one after another
 * inside the raise. A raise walks a copy of the list, while a removal edits the real list and sets
 * a flag on the shared registration, which is how it reaches a raise already under way. Adding,
 * removing, raising and counting first purge listeners whose owner is gone. The group half records
 * what one owner registered and takes it all off together, through the logging removal on request
 * or the silent one on destruction.
 */
#include "core/framework/EventManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>

#include "platform/kernel/Log.h"

namespace QXGame {
namespace {

using Platform::EngineLog;

// The separating space comes from rest: id 12 with " is not added" gives "Event: 12 is not added".
std::string EventText(int32_t eventId, const char* rest) {
    return "Event: " + std::to_string(eventId) + rest;
}

// C++ keeps no stack trace on an exception; the thrown type is the best pointer to the culprit.
std::string ThrownTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence the free below, which accepts the null
    // left by a failure; the raw type name is used in that case.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free(demangled);
    return "thrown as " + name;
}

void LogListenerFailure(int32_t eventId, const std::string& message, const std::string& trace) {
    EngineLog::Error("Event: " + std::to_string(eventId) + " have exception, some eventDelegate error : " + message +
                     "\n" + trace);
}

}  // namespace

void EventManager::DropDeadOwners(EntryList& list) {
    std::erase_if(list, [](const Entry& entry) {
        if (entry->listener.OwnerAlive()) return false;
        // A raise under way may still hold this entry in its snapshot, so it is flagged as well as
        // dropped.
        entry->removed = true;
        return true;
    });
}

// The flag has to be set before the erase, which invalidates the iterator.
void EventManager::Erase(EntryList& list, EntryList::iterator at) {
    (*at)->removed = true;
    list.erase(at);
}

void EventManager::AddListener(int32_t eventId, const EventDelegate& listener) {
    // Indexing creates the list for a new id, so HasEventList is true from here on.
    EntryList& list = Instance()._events[eventId];
    DropDeadOwners(list);
    bool known = std::any_of(list.begin(), list.end(), [&](const Entry& entry) { return entry->listener == listener; });
    if (known) {
        EngineLog::Error(EventText(eventId, " is already added"));
        return;
    }
    list.push_back(std::make_shared<Registration>(Registration{listener}));
}

void EventManager::RemoveListener(int32_t eventId, const EventDelegate& listener) {
    auto& events = Instance()._events;
    auto found = events.find(eventId);
    if (found == events.end()) {
        EngineLog::Error(EventText(eventId, " is not added"));
        return;
    }
    EntryList& list = found->second;
    DropDeadOwners(list);
    auto at = std::find_if(list.begin(), list.end(), [&](const Entry& entry) { return entry->listener == listener; });
    if (at == list.end()) {
        // A listener whose owner is gone was dropped with it; taking it off again is no error.
        if (listener.OwnerAlive()) EngineLog::Error(EventText(eventId, " is not added this eventDelegate"));
        return;
    }
    Erase(list, at);
}

// With A, B and C registered, if A removes B and adds D while it runs, this raise calls A and C,
// and the next one calls A, C and D. Each nested raise takes its own snapshot.
void EventManager::NotifyEvent(int32_t eventId, const CustomEventArgs* args) {
    auto& events = Instance()._events;
    auto found = events.find(eventId);
    if (found == events.end()) return;
    DropDeadOwners(found->second);
    // The snapshot also keeps each function alive while it runs, even if it removes itself.
    const EntryList snapshot = found->second;
    for (const Entry& entry : snapshot) {
        if (entry->removed) continue;
        try {
            entry->listener(args);
        } catch (const std::exception& error) {
            // typeid on the reference gives the type actually thrown, not std::exception.
            LogListenerFailure(eventId, error.what(), ThrownTypeName(typeid(error)));
        } catch (...) {
            LogListenerFailure(eventId, "unknown error", "thrown as a value that is not a std::exception");
        }
    }
}

bool EventManager::HasEventList(int32_t eventId) {
    const auto& events = Instance()._events;
    return events.find(eventId) != events.end();
}

// The purge means the count can fall without a RemoveListener call, and it can be 0 while
// HasEventList is still true.
int32_t EventManager::ListenerCount(int32_t eventId) {
    auto& events = Instance()._events;
    auto found = events.find(eventId);
    if (found == events.end()) return 0;
    DropDeadOwners(found->second);
    return static_cast<int32_t>(found->second.size());
}

// Compares identities without the purge the other calls make, because the purge would query every
// owner in the list, including the one being destroyed.
void EventManager::Forget(int32_t eventId, const EventDelegate& listener) {
    auto& events = Instance()._events;
    auto found = events.find(eventId);
    if (found == events.end()) return;
    auto& list = found->second;
    auto at = std::find_if(list.begin(), list.end(), [&](const Entry& entry) { return entry->listener == listener; });
    if (at != list.end()) Erase(list, at);
}

EventGroup::~EventGroup() {
    // At process exit the bus may already be gone; then there is nothing left to take off.
    if (!EventManager::HasInstance()) return;
    for (const auto& [eventId, listeners] : _events)
        for (const auto& listener : listeners) EventManager::Forget(eventId, listener);
}

void EventGroup::AddListener(int32_t eventId, const EventManager::EventDelegate& listener) {
    auto group = std::find_if(_events.begin(), _events.end(), [&](const auto& item) { return item.first == eventId; });
    if (group == _events.end()) {
        _events.emplace_back(eventId, std::vector<EventManager::EventDelegate>{});
        // Adding the group may have moved the vector's storage, so the iterator is taken afresh.
        group = std::prev(_events.end());
    }
    auto& listeners = group->second;
    if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) {
        EngineLog::Error(EventText(eventId, " is already added"));
        return;
    }
    listeners.push_back(listener);
    EventManager::AddListener(eventId, listener);
}

void EventGroup::RemoveAllListener() {
    // Emptied first: a listener's removal may run code that touches this group again.
    auto events = std::move(_events);
    _events.clear();
    for (const auto& [eventId, listeners] : events)
        for (const auto& listener : listeners) EventManager::RemoveListener(eventId, listener);
}

}  // namespace QXGame
