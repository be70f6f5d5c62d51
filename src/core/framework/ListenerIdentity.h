#pragma once
// How the event bus and the badge tree tell their listeners apart.
//
// A callable cannot be compared, so every listener carries an identity next to its function:
//   - its owner: the object it belongs to, compared by address;
//   - its handler key: the member function or free function it calls (compared as a pointer),
//     or a name the caller picks for a lambda.
// Two listeners are the same listener exactly when owner and handler key match; the function
// itself plays no part. So registering `Bind(this, &Cell::OnCurrencyChange)` twice is reported
// as a duplicate, and a later `Bind(this, &Cell::OnCurrencyChange)` made anywhere removes it.
//
// The owner also bounds the listener's life. An owner that is a scene component or a scene
// object is held through its weak, generation-checked handle: once that object is destroyed the
// listener is never called again and is dropped from wherever it was registered. Any other
// owner (a proxy, a manager: objects that live for the run) is held by address only and must
// remove its listeners itself before it goes away.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/kernel/Log.h"
#include "platform/kernel/SceneObject.h"

namespace QXGame {

class ListenerOwner {
public:
    // No owner: free functions and listeners nobody destroys.
    ListenerOwner() = default;

    // An object that lives for the run (or removes its own listeners); never checked for life.
    static ListenerOwner Plain(const void* object) {
        ListenerOwner owner;
        owner._address = object;
        return owner;
    }

    // A scene object: the listener dies with it.
    static ListenerOwner Scene(const Platform::GameObjectRef& object) {
        ListenerOwner owner;
        owner._address = object.Get();
        owner._alive = [object] { return object.IsAlive(); };
        return owner;
    }

    // A component owner dies with the component (and with its scene object); anything else is
    // taken as a plain owner.
    template <typename T>
    static ListenerOwner Of(T* object) {
        using Bare = std::remove_cv_t<T>;
        if constexpr (std::is_base_of_v<Platform::Component, Bare>) {
            // Before it is on its object (its constructor) a component has no handle to go by.
            if (object != nullptr && object->gameObject() == nullptr)
                Platform::EngineLog::Error("Listener: a component binds its listeners from Awake on, not before");
            ListenerOwner owner;
            owner._address = static_cast<const void*>(object);
            owner._alive = [ref = Platform::ComponentRef<Bare>(const_cast<Bare*>(object))] { return ref.IsAlive(); };
            return owner;
        } else if constexpr (std::is_base_of_v<Platform::GameObject, Bare>) {
            return Scene(const_cast<Bare*>(object)->Ref());
        } else {
            return Plain(static_cast<const void*>(object));
        }
    }

    bool IsAlive() const { return !_alive || _alive(); }
    // True for owners held through a scene handle.
    bool IsSceneOwner() const { return static_cast<bool>(_alive); }
    const void* Address() const { return _address; }

    friend bool operator==(const ListenerOwner& a, const ListenerOwner& b) { return a._address == b._address; }

private:
    const void* _address = nullptr;
    std::function<bool()> _alive;
};

// What a listener calls, for comparison only.
class HandlerKey {
public:
    HandlerKey() = default;

    // A member-function or free-function pointer; equal when it is the same pointer.
    template <typename P>
    static HandlerKey Pointer(P pointer) {
        static_assert(std::is_member_function_pointer_v<P> || std::is_pointer_v<P>);
        HandlerKey key;
        key._key = std::make_shared<PointerKey<P>>(pointer);
        return key;
    }

    // A name the caller keeps for a lambda, equal when the names are.
    static HandlerKey Named(std::string name) {
        HandlerKey key;
        key._key = std::make_shared<NameKey>(std::move(name));
        return key;
    }

    friend bool operator==(const HandlerKey& a, const HandlerKey& b) {
        if (!a._key || !b._key) return !a._key && !b._key;
        return a._key->Equals(*b._key);
    }

private:
    struct Base {
        virtual ~Base() = default;
        virtual bool Equals(const Base& other) const = 0;
    };
    template <typename P>
    struct PointerKey final : Base {
        explicit PointerKey(P p) : pointer(p) {}
        bool Equals(const Base& other) const override {
            auto* o = dynamic_cast<const PointerKey*>(&other);
            return o != nullptr && o->pointer == pointer;
        }
        P pointer;
    };
    struct NameKey final : Base {
        explicit NameKey(std::string n) : name(std::move(n)) {}
        bool Equals(const Base& other) const override {
            auto* o = dynamic_cast<const NameKey*>(&other);
            return o != nullptr && o->name == name;
        }
        std::string name;
    };

    std::shared_ptr<const Base> _key;
};

// A callable with an identity (see the top of this file).
template <typename... Args>
class Listener {
public:
    using Function = std::function<void(Args...)>;

    Listener() = default;

    // owner->method(args...). The owner is not called once it is gone (component owners).
    template <typename T>
    static Listener Bind(T* owner, void (T::*method)(Args...)) {
        return Listener(ListenerOwner::Of(owner), HandlerKey::Pointer(method),
                        [owner, method](Args... args) { (owner->*method)(args...); });
    }
    template <typename T>
    static Listener Bind(const T* owner, void (T::*method)(Args...) const) {
        return Listener(ListenerOwner::Of(owner), HandlerKey::Pointer(method),
                        [owner, method](Args... args) { (owner->*method)(args...); });
    }

    static Listener Bind(void (*function)(Args...)) {
        return Listener(ListenerOwner(), HandlerKey::Pointer(function), function);
    }

    // Any callable, named by the caller: the same (owner, name) pair removes it again.
    static Listener Make(ListenerOwner owner, std::string handlerName, Function function) {
        return Listener(std::move(owner), HandlerKey::Named(std::move(handlerName)), std::move(function));
    }

    // Same listener: same owner and same handler, whatever the functions hold.
    friend bool operator==(const Listener& a, const Listener& b) {
        return a._owner == b._owner && a._handler == b._handler;
    }

    bool OwnerAlive() const { return _owner.IsAlive(); }
    const ListenerOwner& Owner() const { return _owner; }

    // Calls the function unless its owner is gone.
    void operator()(Args... args) const {
        if (_function && _owner.IsAlive()) _function(args...);
    }

private:
    Listener(ListenerOwner owner, HandlerKey handler, Function function)
        : _owner(std::move(owner)), _handler(std::move(handler)), _function(std::move(function)) {}

    ListenerOwner _owner;
    HandlerKey _handler;
    Function _function;
};

}  // namespace QXGame
