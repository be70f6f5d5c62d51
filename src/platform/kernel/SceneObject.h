#pragma once
// The scene graph: named objects with a parent, ordered children, an active flag and
// components with Unity-like life-cycle calls. Objects are reached through weak,
// generation-checked handles (GameObjectRef, ComponentRef<T>) that report a destroyed object
// instead of dangling; closures that outlive a screen keep these, never raw pointers.
//
// Life cycle of a component (all on the main thread):
// - AddComponent on an object active in the hierarchy: Awake, then OnEnable (when enabled),
//   inside the call. On an inactive object both wait until the object becomes active.
// - Start: once, in the Behaviours phase before its first Update (active and enabled only).
// - Update, then LateUpdate: every frame while active and enabled, in creation order. Only
//   components whose type overrides the call are walked for it, so the many components with
//   no per-frame work (images, rect transforms, markers) cost nothing per frame.
// - SetActive(false) / SetEnabled(false): OnDisable inside the call; re-enabling: OnEnable.
// - Scene::Destroy: deferred to the end of the frame; then OnDisable (when enabled) for the
//   whole subtree, then OnDestroy (for components that had Awake), then the objects go and
//   their handles stop resolving.
#include <concepts>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/kernel/Vec.h"

namespace QXGame::Platform {

class GameObject;
class Component;
class Scene;

namespace SceneDetail {
// Live scenes by id (see SceneObject.cpp); here so that a handle resolves inline.
extern Scene** gScenes;
extern uint32_t gSceneCount;
}  // namespace SceneDetail

// A weak handle to a scene object. Empty handles and handles of destroyed objects resolve to
// nullptr; a pointer from Get() stays valid until the end of the frame in which the object
// is destroyed.
class GameObjectRef {
public:
    GameObjectRef() = default;
    GameObjectRef(std::nullptr_t) {}
    GameObjectRef(const GameObject* object);  // NOLINT: implicit on purpose, like a pointer

    GameObject* Get() const;
    bool IsAlive() const { return Get() != nullptr; }
    // True for a handle that never named an object (as opposed to one whose object has gone).
    bool IsEmpty() const { return _scene == 0; }
    explicit operator bool() const { return IsAlive(); }
    // Throws std::logic_error when the object is gone: a clear failure instead of a crash.
    GameObject* operator->() const;
    GameObject& operator*() const { return *operator->(); }

    friend bool operator==(const GameObjectRef&, const GameObjectRef&) = default;

private:
    friend class Scene;
    GameObjectRef(uint32_t scene, uint32_t index, uint32_t generation)
        : _scene(scene), _index(index), _generation(generation) {}
    uint32_t _scene = 0;
    uint32_t _index = 0;
    uint32_t _generation = 0;
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject* gameObject() const { return _gameObject; }
    GameObjectRef gameObjectRef() const { return GameObjectRef(_gameObject); }
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return _started; }
    // Unique over the whole run; ComponentRef uses it to detect a removed component.
    uint64_t Serial() const { return _serial; }

    template <class T>
    T* GetComponent() const;

    // Which of Start, Update and LateUpdate a component type overrides, known at compile time:
    // a call the type leaves alone is found in Component itself. A call redeclared out of
    // reach (private in the type) or found twice counts as overridden.
    enum Hook : uint8_t { kStartHook = 1, kUpdateHook = 2, kLateUpdateHook = 4 };
    template <class T>
    static constexpr uint8_t HooksOf() {
        using Base = void (Component::*)();
        uint8_t hooks = 0;
        if (!requires { { &T::Start } -> std::same_as<Base>; }) hooks |= kStartHook;
        if (!requires { { &T::Update } -> std::same_as<Base>; }) hooks |= kUpdateHook;
        if (!requires { { &T::LateUpdate } -> std::same_as<Base>; }) hooks |= kLateUpdateHook;
        return hooks;
    }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Scene;
    GameObject* _gameObject = nullptr;
    uint64_t _serial = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _enableCalled = false;
    bool _started = false;
    bool _destroying = false;
    bool _removeRequested = false;
    uint8_t _hooks = kStartHook | kUpdateHook | kLateUpdateHook;
    uint8_t _listed = 0;  // the scene's walk lists that hold an entry for it (one bit each)
};

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Scene& GetScene() const { return *_scene; }
    GameObjectRef Ref() const { return GameObjectRef(this); }
    // Creation order over the whole scene (never reused).
    uint64_t Serial() const { return _serial; }

    // ---- hierarchy ----
    GameObject* Parent() const { return _parent; }
    const std::vector<GameObject*>& Children() const { return _children; }
    int ChildCount() const { return static_cast<int>(_children.size()); }
    GameObject* Child(int index) const;  // nullptr when out of range
    // Moves under `parent` (nullptr: to the roots), appended as the last child. With
    // keepWorldPlacement the world position and scale stay as they were. Refuses (and logs)
    // a parent that is this object or one of its descendants, or lives in another scene.
    bool SetParent(GameObject* parent, bool keepWorldPlacement = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the valid range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const GameObject* ancestor) const;  // true for itself too
    // Child by a relative '/'-separated path of names ("A/B/C"); inactive objects are found
    // too; the first child of a name wins. Empty segments never match.
    GameObjectRef Find(std::string_view path) const;
    // Names from the root down, '/'-separated.
    std::string Path() const;

    // ---- activity ----
    void SetActive(bool active);
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy && !_destroying; }
    // It or an ancestor was passed to Scene::Destroy and waits for the end of the frame.
    bool IsPendingDestroy() const;

    // Kept across scene changes; applies to the whole subtree of the marked object.
    void DontDestroyOnLoad() { _dontDestroyOnLoad = true; }
    bool IsDontDestroyOnLoad() const;

    // ---- placement (no rotation maths: position and scale only, Euler angles kept as data) ----
    const Vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 p) { _localPosition = p; }
    const Vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 s) { _localScale = s; }
    const Vec3& LocalEulerAngles() const { return _localEuler; }
    void SetLocalEulerAngles(Vec3 e) { _localEuler = e; }
    Vec3 Position() const;  // world: parent position + parent scale * local position
    void SetPosition(Vec3 world);
    Vec3 LossyScale() const;  // product of the scales up to the root

    // ---- components ----
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        static_cast<Component*>(raw)->_hooks = Component::HooksOf<T>();
        Attach(std::move(component));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (!c->_destroying)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (!c->_destroying)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first; inactive objects are skipped
    // unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : _children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Scene;
    friend class Component;
    friend class GameObjectRef;
    GameObject(Scene& scene, std::string name, uint64_t serial, uint32_t index, uint32_t generation);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto* child : _children) child->CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> component);
    void RefreshHierarchy();

    Scene* _scene;
    std::string _name;
    uint64_t _serial;
    uint32_t _index;
    uint32_t _generation;
    GameObject* _parent = nullptr;
    std::vector<GameObject*> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _pendingDestroy = false;
    bool _destroying = false;
    bool _dontDestroyOnLoad = false;
    Vec3 _localPosition{};
    Vec3 _localScale = Vec3::One();
    Vec3 _localEuler{};
};

// A weak handle to a component: resolves to nullptr once the component or its object is gone.
template <class T>
class ComponentRef {
public:
    ComponentRef() = default;
    ComponentRef(std::nullptr_t) {}
    ComponentRef(T* component)  // NOLINT: implicit on purpose
        : _object(component ? component->gameObject() : nullptr),
          _serial(component ? component->Serial() : 0),
          _component(component) {}

    T* Get() const {
        GameObject* o = _object.Get();
        if (!o || !_component) return nullptr;
        for (const auto& c : o->Components())
            if (c->Serial() == _serial) return _component;
        return nullptr;
    }
    bool IsAlive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsAlive(); }
    T* operator->() const {
        T* t = Get();
        if (!t) throw std::logic_error("ComponentRef: the component was destroyed");
        return t;
    }
    GameObjectRef Object() const { return _object; }
    friend bool operator==(const ComponentRef& a, const ComponentRef& b) {
        return a._object == b._object && a._serial == b._serial;
    }

private:
    GameObjectRef _object;
    uint64_t _serial = 0;
    T* _component = nullptr;
};

class Scene {
public:
    Scene();
    ~Scene();  // destroys every object at once (OnDisable/OnDestroy run)
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new active object, last child of `parent` (or a new root). A parent that is gone or
    // pending destroy is refused with a logged error and the object becomes a root.
    GameObjectRef Create(std::string name, GameObjectRef parent = {});
    // Deferred to the end of the frame; children go too. Destroying twice is harmless.
    void Destroy(GameObjectRef object);
    // Deferred like objects: OnDisable (when enabled) and OnDestroy (when awoken) at the end of the frame.
    void DestroyComponent(Component* component);
    // Every object now, without waiting for the end of the frame (the Host's shutdown).
    void DestroyAllNow();

    GameObjectRef FindRoot(std::string_view name) const;
    // "Root/A/B": the first segment names a root, the rest is relative to it.
    GameObjectRef Find(std::string_view path) const;
    const std::vector<GameObject*>& Roots() const { return _roots; }
    int ObjectCount() const { return _liveObjects; }

    // ---- driven by the Host ----
    // Behaviours phase: pending Starts, then Update, then LateUpdate, in creation order.
    void RunBehaviours();
    // End of frame: carry out the deferred destroys.
    void FlushDestroys();
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationQuit();

    uint32_t Id() const { return _id; }

    // How many times, over the whole run and every scene, an object has left the active
    // hierarchy or an object or component has begun to be destroyed. Whoever watches objects
    // only by polling (the routine scheduler's owned routines, the badge tree's scene owners)
    // need not look again while this count stays the same.
    static uint64_t DeactivationCount();

private:
    friend class GameObject;
    friend class GameObjectRef;
    friend class Component;
    struct Slot {
        std::unique_ptr<GameObject> object;
        uint32_t generation = 1;
    };
    GameObject* Resolve(uint32_t index, uint32_t generation) const {
        if (index >= _slots.size()) return nullptr;
        const Slot& s = _slots[index];
        return s.generation == generation ? s.object.get() : nullptr;
    }
    // Components to walk for one call, by creation serial. Entries of components that went
    // inactive stay until the next compaction (walks skip them); removed components are
    // nulled at once.
    struct Live {
        uint64_t serial;
        Component* component;
    };
    struct Roll {
        std::vector<Live> entries;
        size_t stale = 0;
        // Indexes of the walks in progress, moved along when an entry is inserted before them.
        std::vector<size_t*> cursors;
        void Insert(Component* component);
        void Null(Component* component);
    };
    // The frame's walks: components not started yet (all of them, whatever they override),
    // and those whose type overrides Update or LateUpdate. Pooled, inactive objects and
    // components with no per-frame call are in none, so they cost nothing per frame.
    enum RollIndex : uint8_t { kStarts = 0, kUpdates = 1, kLateUpdates = 2, kRollCount = 3 };
    void Sync(Component* component);
    void SetLive(Component* component, bool live);
    void Unlist(Component* component);
    void CompactLive();
    struct WalkCursor;
    template <class F>
    void Walk(Roll& roll, uint64_t cutoff, F&& visit);
    // Every live component, in creation order, for the rare calls that go to all of them.
    template <class F>
    void WalkAll(F&& visit);
    void SyncObject(GameObject* object);
    void DestroyTree(GameObject* root);
    void DestroyComponentNow(Component* component);
    void RemoveFromParentList(GameObject* object);
    template <class F>
    void Guarded(const char* what, Component* component, F&& call);

    uint32_t _id;
    std::vector<Slot> _slots;
    std::vector<uint32_t> _freeSlots;
    std::vector<GameObject*> _roots;
    Roll _rolls[kRollCount];
    // Lists of every live component made for a walk over all of them, while it runs.
    std::vector<Roll*> _allRolls;
    std::vector<GameObjectRef> _pendingDestroys;
    std::vector<std::pair<GameObjectRef, uint64_t>> _pendingComponentDestroys;  // object, component serial
    uint64_t _nextObjectSerial = 1;
    int _liveObjects = 0;
    int _behaviourWalks = 0;
    bool _shuttingDown = false;
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}

// Resolved inline: tweens and widgets look their objects up many times a frame.
inline GameObject* GameObjectRef::Get() const {
    // Id 0 (empty) is never a live scene: its entry stays null.
    if (_scene >= SceneDetail::gSceneCount) return nullptr;
    const Scene* scene = SceneDetail::gScenes[_scene];
    return scene ? scene->Resolve(_index, _generation) : nullptr;
}

}  // namespace QXGame::Platform
