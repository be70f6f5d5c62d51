/*
 * Keeps a tree of objects with components: it places objects in reusable slots, turns activity
 * changes into life-cycle calls, walks live components each frame and frees what was marked for
 * destruction. A change of active flag, enabled flag or parent ends in Scene::Sync, which compares
 * the wanted state with the one last reported and makes the missing calls. Components that go live
 * enter rolls sorted by serial, which RunBehaviours walks. Callbacks may change a roll in
 * mid-walk, so dead entries are only nulled or counted as stale, and compacted between walks.
 * Deferred destroys wait for FlushDestroys, which does nothing inside a walk.
 */
#include "platform/kernel/SceneObject.h"

#include <algorithm>

#include "platform/kernel/Log.h"

namespace QXGame::Platform {
namespace SceneDetail {
// Live scenes by id (ids are never reused; a slot is nulled when its scene goes), so that a
// handle whose scene has gone (a test's Host torn down while a static still holds a handle)
// resolves to nullptr instead of touching freed memory, and a lookup is one index. Plain
// constant-initialised globals, never freed: handles resolve cheaply and safely from any
// static's constructor or destructor.
Scene** gScenes = nullptr;
uint32_t gSceneCount = 0;  // ids in use, 0 (no scene) included once the first scene is made
}  // namespace SceneDetail
namespace {
using SceneDetail::gSceneCount;
using SceneDetail::gScenes;
uint32_t gSceneCapacity = 0;
// Returns the new scene's id, which is its index in gScenes. The first call finds both counts at
// 0, allocates 64 entries, skips id 0 and hands out id 1, leaving gSceneCount at 2.
uint32_t RegisterScene(Scene* scene) {
    // The extra 1 covers the first call, where the count still moves from 0 to 1 before use. It
    // also means growth comes one entry early: at count 63 the table already goes from 64 to 128.
    if (gSceneCount + 1 >= gSceneCapacity) {
        const uint32_t capacity = std::max<uint32_t>(64, gSceneCapacity * 2);
        // The trailing parentheses zero the array, so entry 0 and the ids not yet given out read
        // as nullptr.
        auto** grown = new Scene*[capacity]();
        std::copy(gScenes, gScenes + gSceneCapacity, grown);
        delete[] gScenes;
        gScenes = grown;
        gSceneCapacity = capacity;
    }
    if (gSceneCount == 0) gSceneCount = 1;
    gScenes[gSceneCount] = scene;
    return gSceneCount++;
}
// The serial the next attached component will get, shared by all scenes. It starts at 1 because 0
// marks a component that was never attached. Attach advances it through the reference; the walks
// read it as a cutoff.
uint64_t& NextComponentSerial() {
    static uint64_t serial = 1;
    return serial;
}
uint64_t& Deactivations() {
    static uint64_t count = 0;
    return count;
}
// Only an exact zero divisor takes the fallback, decided per axis by the callers, so one flattened
// axis does not spoil the other two.
float SafeDiv(float a, float b, float fallback) { return b == 0.0f ? fallback : a / b; }
// Appends the subtree with each parent ahead of its children. The pointers are raw, so the list is
// good only until something in the subtree is freed.
void Collect(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (auto* c : o->Children()) Collect(c, out);
}
}  // namespace

// ---- GameObjectRef ----

GameObjectRef::GameObjectRef(const GameObject* object) {
    // A null object leaves all three fields at 0, which is the empty handle.
    if (!object) return;
    _scene = object->_scene->_id;
    _index = object->_index;
    _generation = object->_generation;
}

GameObject* GameObjectRef::operator->() const {
    GameObject* o = Get();
    if (!o) throw std::logic_error("GameObjectRef: the object was destroyed");
    return o;
}

// ---- Component ----

void Component::SetEnabled(bool enabled) {
    // Without a change there is no callback. A component not attached yet, for instance one
    // disabled in its own constructor, only stores the flag; the Sync in Attach then runs Awake
    // without OnEnable.
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_gameObject) _gameObject->_scene->Sync(this);
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_destroying && _gameObject && _gameObject->ActiveInHierarchy();
}

// ---- GameObject ----

GameObject::GameObject(Scene& scene, std::string name, uint64_t serial, uint32_t index, uint32_t generation)
    : _scene(&scene), _name(std::move(name)), _serial(serial), _index(index), _generation(generation) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return _children[static_cast<size_t>(index)];
}

// The walk starts at this object, which is what lets SetParent refuse an object as its own parent
// with the same test that finds cycles. A null ancestor gives false.
bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (o == ancestor) return true;
    return false;
}

bool GameObject::IsPendingDestroy() const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (o->_pendingDestroy) return true;
    return false;
}

bool GameObject::IsDontDestroyOnLoad() const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (o->_dontDestroyOnLoad) return true;
    return false;
}

bool GameObject::SetParent(GameObject* parent, bool keepWorldPlacement) {
    // The same parent counts as success, and the place among the siblings is left as it was.
    if (parent == _parent) return true;
    if (_destroying) return false;
    if (parent && (parent->IsChildOf(this) || parent->_scene != _scene)) {
        EngineLog::Error("GameObject.SetParent: '" + parent->Path() + "' cannot be the parent of '" + Path() + "'");
        return false;
    }
    // Both values follow the _parent chain, so they must be read before the object is unlinked
    // from its old parent.
    const Vec3 worldPos = Position();
    const Vec3 worldScale = LossyScale();
    _scene->RemoveFromParentList(this);
    _parent = parent;
    (parent ? parent->_children : _scene->_roots).push_back(this);
    // Solves world = parent position + parent scale * local for the local value. With world x 10,
    // parent x 4 and parent scale 2, the local x becomes 3, and Position() gives 4 + 2 * 3 = 10
    // again.
    if (keepWorldPlacement) {
        const Vec3 ps = parent ? parent->LossyScale() : Vec3::One();
        const Vec3 pp = parent ? parent->Position() : Vec3::Zero();
        // A zero-scaled parent (a hidden pool) cannot express the old placement: keep the local one.
        _localPosition = {SafeDiv(worldPos.x - pp.x, ps.x, _localPosition.x), SafeDiv(worldPos.y - pp.y, ps.y, _localPosition.y),
                          SafeDiv(worldPos.z - pp.z, ps.z, _localPosition.z)};
        _localScale = {SafeDiv(worldScale.x, ps.x, _localScale.x), SafeDiv(worldScale.y, ps.y, _localScale.y),
                       SafeDiv(worldScale.z, ps.z, _localScale.z)};
    }
    // The new parent may differ in activity from the old one, so OnEnable or OnDisable can run
    // inside SetParent, after the links and the placement are final.
    RefreshHierarchy();
    return true;
}

int GameObject::SiblingIndex() const {
    const auto& list = _parent ? _parent->_children : _scene->_roots;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = _parent ? _parent->_children : _scene->_roots;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The clamp uses the size after the removal, so the index is the object's final place. Moving
    // A to 2 in A B C D leaves B C D, then inserts to give B C A D.
    const int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + clamped, this);
}

void GameObject::SetAsLastSibling() {
    const auto& list = _parent ? _parent->_children : _scene->_roots;
    // The size still counts this object and is one past the last place; the clamp in
    // SetSiblingIndex brings it back to the end.
    SetSiblingIndex(static_cast<int>(list.size()));
}

// Descends one name at a time and does not backtrack: with two children called A, "A/B" looks only
// under the first, even if just the second has a B. Children being destroyed are passed over.
GameObjectRef GameObject::Find(std::string_view path) const {
    if (path.empty()) return {};
    const GameObject* at = this;
    while (true) {
        const size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        if (segment.empty()) return {};
        const GameObject* next = nullptr;
        for (const GameObject* c : at->_children)
            if (c->_name == segment && !c->_destroying) {
                next = c;
                break;
            }
        if (!next) return {};
        at = next;
        if (slash == std::string_view::npos) return GameObjectRef(at);
        // After "A/" the remaining path is empty, so the next round meets an empty segment and the
        // result is an empty handle.
        path.remove_prefix(slash + 1);
    }
}

std::string GameObject::Path() const {
    if (!_parent) return _name;
    return _parent->Path() + "/" + _name;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshHierarchy();
}

// Recomputes _activeInHierarchy from this object down, then syncs the components of the objects
// whose flag changed.
void GameObject::RefreshHierarchy() {
    // First settle every flag of the subtree, then make the calls (parents first), so that
    // each call sees the final state.
    std::vector<GameObjectRef> changed;
    auto visit = [&changed](auto& self, GameObject* o) -> void {
        const bool now = o->_activeSelf && (!o->_parent || o->_parent->_activeInHierarchy);
        // A child's flag depends only on its own _activeSelf and its parent's result, so when this
        // one is unchanged the subtree below needs no visit.
        if (now == o->_activeInHierarchy) return;
        o->_activeInHierarchy = now;
        if (!now) ++Deactivations();
        changed.push_back(GameObjectRef(o));
        for (auto* c : o->_children) self(self, c);
    };
    visit(visit, this);
    // Each handle is resolved just before use, because an earlier callback may have destroyed a
    // later object in the list.
    for (const auto& ref : changed)
        if (GameObject* o = ref.Get()) _scene->SyncObject(o);
}

Vec3 GameObject::Position() const {
    if (!_parent) return _localPosition;
    return _parent->Position() + Vec3::Scale(_parent->LossyScale(), _localPosition);
}

// The inverse of Position(). On an axis where the parent's scale is 0 no local value can reach the
// target, so the old local coordinate stays.
void GameObject::SetPosition(Vec3 world) {
    if (!_parent) {
        _localPosition = world;
        return;
    }
    const Vec3 ps = _parent->LossyScale();
    const Vec3 pp = _parent->Position();
    _localPosition = {SafeDiv(world.x - pp.x, ps.x, _localPosition.x), SafeDiv(world.y - pp.y, ps.y, _localPosition.y),
                      SafeDiv(world.z - pp.z, ps.z, _localPosition.z)};
}

Vec3 GameObject::LossyScale() const {
    if (!_parent) return _localScale;
    return Vec3::Scale(_parent->LossyScale(), _localScale);
}

// The serial and the place in _components must be set before Sync: the rolls are ordered by
// serial, and Awake may already look for the component on its object.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_gameObject = this;
    c->_serial = NextComponentSerial()++;
    _components.push_back(std::move(component));
    // On an object being destroyed the component is stored but gets no Awake, and therefore no
    // OnDestroy either.
    if (!_destroying) _scene->Sync(c);
}

// ---- Scene ----

Scene::Scene() : _id(RegisterScene(this)) {}

Scene::~Scene() {
    // Runs while the scene is still registered, so handles keep resolving inside OnDisable and
    // OnDestroy. Once the entry is nulled, every handle to this scene gives nullptr.
    DestroyAllNow();
    gScenes[_id] = nullptr;
}

uint64_t Scene::DeactivationCount() { return Deactivations(); }

GameObjectRef Scene::Create(std::string name, GameObjectRef parent) {
    GameObject* p = nullptr;
    // An empty handle asks for a root and is not an error; only a handle that names an unusable
    // parent is logged.
    if (!parent.IsEmpty()) {
        p = parent.Get();
        if (!p || p->_scene != this || p->_destroying) {
            EngineLog::Error("Scene.Create: the parent of '" + name + "' is gone; it was made a root object");
            p = nullptr;
        }
    }
    uint32_t index;
    // A freed slot is taken again first. DestroyTree has already moved its generation on, so
    // handles to the previous occupant do not match the new object.
    if (!_freeSlots.empty()) {
        index = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    Slot& slot = _slots[index];
    slot.object.reset(new GameObject(*this, std::move(name), _nextObjectSerial++, index, slot.generation));
    GameObject* o = slot.object.get();
    o->_parent = p;
    (p ? p->_children : _roots).push_back(o);
    // Set directly, without RefreshHierarchy: a new object has no components or children yet, so
    // there is nobody to call.
    o->_activeInHierarchy = o->_activeSelf && (!p || p->_activeInHierarchy);
    ++_liveObjects;
    return GameObjectRef(o);
}

// Only marks and queues. Until FlushDestroys the object still resolves and still gets its calls;
// the flag keeps a second request out of the queue.
void Scene::Destroy(GameObjectRef object) {
    GameObject* o = object.Get();
    if (!o || o->_pendingDestroy || o->_destroying) return;
    o->_pendingDestroy = true;
    _pendingDestroys.push_back(object);
}

void Scene::DestroyComponent(Component* component) {
    if (!component || !component->_gameObject || component->_removeRequested || component->_destroying) return;
    component->_removeRequested = true;
    // Queued as object handle plus serial, not as a pointer, since the component may be freed
    // together with its object before the queue is worked through.
    _pendingComponentDestroys.emplace_back(GameObjectRef(component->_gameObject), component->_serial);
}

GameObjectRef Scene::FindRoot(std::string_view name) const {
    for (const GameObject* r : _roots)
        if (r->_name == name && !r->_destroying) return GameObjectRef(r);
    return {};
}

GameObjectRef Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    GameObjectRef root = FindRoot(path.substr(0, slash));
    if (slash == std::string_view::npos || !root) return root;
    return root.Get()->Find(path.substr(slash + 1));
}

// A walk over one list that follows insertions made by the calls it makes.
struct Scene::WalkCursor {
    Scene& scene;
    Roll& roll;
    size_t i = 0;
    // Registering the address of i lets Insert correct it, and the raised count holds off
    // CompactLive and FlushDestroys for as long as the walk runs.
    WalkCursor(Scene& s, Roll& r) : scene(s), roll(r) {
        ++scene._behaviourWalks;
        roll.cursors.push_back(&i);
    }
    ~WalkCursor() {
        // Walks nest like the calls that start them, so the last cursor registered is the one that
        // ends first.
        roll.cursors.pop_back();
        --scene._behaviourWalks;
    }
    // The roll holds the address of this very i, so a copy would not be the registered cursor and
    // would still unregister one.
    WalkCursor(const WalkCursor&) = delete;
    WalkCursor& operator=(const WalkCursor&) = delete;
};

void Scene::Roll::Insert(Component* c) {
    // The usual case, a newly created component: it goes at the end, behind every cursor's current
    // entry, so no cursor needs moving.
    if (entries.empty() || entries.back().serial < c->_serial) {
        entries.push_back({c->_serial, c});
        return;
    }
    // An older component coming back (a pooled object taken out again): its place is by
    // creation order, and a walk in progress visits it only if it has not passed that place.
    auto it = std::upper_bound(entries.begin(), entries.end(), c->_serial,
                               [](uint64_t serial, const Live& l) { return serial < l.serial; });
    if (it != entries.begin() && std::prev(it)->serial == c->_serial) {
        std::prev(it)->component = c;  // its own entry, nulled or stale: taken up again
        return;
    }
    const size_t pos = static_cast<size_t>(it - entries.begin());
    entries.insert(it, {c->_serial, c});
    // Keeps each cursor on the entry it was on. With serials 3 7 9 and a cursor on 7 (index 1),
    // inserting 5 moves it to 2, still 7, and 5 is not visited; inserting 8 leaves it alone and 8
    // comes next.
    for (size_t* cursor : cursors)
        if (*cursor >= pos) ++*cursor;
}

// Clears the pointer but leaves the entry, because erasing would shift the indexes of walks in
// progress. Counting it as stale makes CompactLive remove it later.
void Scene::Roll::Null(Component* c) {
    auto it = std::lower_bound(entries.begin(), entries.end(), c->_serial,
                               [](const Live& l, uint64_t serial) { return l.serial < serial; });
    if (it != entries.end() && it->serial == c->_serial && it->component) {
        it->component = nullptr;
        ++stale;
    }
}

// Records whether the component counts as enabled and updates the rolls to match. Callers run it
// before OnEnable or OnDisable, so a nested Sync from the callback sees the new state.
void Scene::SetLive(Component* c, bool live) {
    c->_enableCalled = live;
    if (!live) {
        // Its entries stay until the next compaction; walks skip them.
        for (uint8_t r = 0; c->_listed && r < kRollCount; ++r)
            if (c->_listed & (1u << r)) ++_rolls[r].stale;
        return;
    }
    // One bit per roll: 1 for starts, 2 for updates, 4 for late updates. An unstarted component
    // that overrides only Update wants 3. If it is disabled and enabled again before a compaction,
    // _listed is still 3, so nothing is missing and no second entry is made.
    const unsigned want = (c->_started ? 0u : 1u << kStarts) |
                          ((c->_hooks & Component::kUpdateHook) ? 1u << kUpdates : 0u) |
                          ((c->_hooks & Component::kLateUpdateHook) ? 1u << kLateUpdates : 0u);
    // Lists where a stale entry of its own is still there take it up again as it stands.
    const unsigned missing = want & ~static_cast<unsigned>(c->_listed);
    if (missing) {
        c->_listed = static_cast<uint8_t>(c->_listed | missing);
        for (uint8_t r = 0; r < kRollCount; ++r)
            if (missing & (1u << r)) _rolls[r].Insert(c);
    }
    for (Roll* all : _allRolls) all->Insert(c);
}

// Must run before a component is freed: it clears every pointer the rolls hold to it, including
// those of broadcasts still running.
void Scene::Unlist(Component* c) {
    for (uint8_t r = 0; r < kRollCount; ++r)
        if (c->_listed & (1u << r)) _rolls[r].Null(c);
    c->_listed = 0;
    for (Roll* all : _allRolls) all->Null(c);
}

void Scene::CompactLive() {
    // Erasing entries would move the rest under the cursors, so a walk in progress puts this off
    // to a later call.
    if (_behaviourWalks > 0) return;
    for (uint8_t r = 0; r < kRollCount; ++r) {
        Roll& roll = _rolls[r];
        // The count is only a hint that there is something to sweep. A component enabled again
        // leaves its earlier count behind, so the number may exceed the entries really removed.
        if (roll.stale == 0) continue;
        const uint8_t bit = static_cast<uint8_t>(1u << r);
        std::erase_if(roll.entries, [bit, r](const Live& l) {
            if (!l.component) return true;
            // An entry stays while its component is live, except that the starts roll also drops
            // components that have started.
            if (l.component->_enableCalled && !(r == kStarts && l.component->_started)) return false;
            // The bit must go with the entry; otherwise SetLive would think the component still
            // listed and it would get no more calls.
            l.component->_listed &= static_cast<uint8_t>(~bit);
            return true;
        });
        roll.stale = 0;
    }
}

// Runs one callback and logs whatever it throws, so a failing component does not keep the others
// from their calls. The object's path is built only on failure.
template <class F>
void Scene::Guarded(const char* what, Component* component, F&& call) {
    try {
        call();
    } catch (...) {
        std::string where(what);
        if (component && component->_gameObject) where += " of " + component->_gameObject->Path();
        LogUncaughtException(where);
    }
}

// Brings one component's calls in line with its current state; calling it again without a change
// does nothing. Awake depends only on the object being active, so a disabled component gets Awake
// but not OnEnable.
void Scene::Sync(Component* c) {
    if (c->_destroying) return;
    GameObject* o = c->_gameObject;
    if (!c->_awoken && o->ActiveInHierarchy()) {
        // Set before the call, so that a nested Sync, say from SetEnabled inside Awake, does not
        // run Awake twice.
        c->_awoken = true;
        Guarded("Awake", c, [c] { c->Awake(); });
    }
    // Read the state again: Awake may have changed it.
    const bool want = c->_awoken && c->_enabled && !c->_destroying && o->ActiveInHierarchy();
    if (want && !c->_enableCalled) {
        // Marked live first: if OnEnable disables its own component, the nested Sync finds
        // _enableCalled set and runs the matching OnDisable.
        SetLive(c, true);
        Guarded("OnEnable", c, [c] { c->OnEnable(); });
    } else if (!want && c->_enableCalled) {
        SetLive(c, false);
        Guarded("OnDisable", c, [c] { c->OnDisable(); });
    }
}

void Scene::SyncObject(GameObject* o) {
    const GameObjectRef ref(o);
    // By index with the size read anew each time, because Awake or OnEnable may add components and
    // reallocate the vector.
    for (size_t i = 0; i < o->_components.size(); ++i) {
        Sync(o->_components[i].get());
        // A callback may have torn the object down; its component list must not be touched after
        // that.
        if (!ref.IsAlive()) return;
    }
}

template <class F>
void Scene::Walk(Roll& roll, uint64_t cutoff, F&& visit) {
    // By index, with the cursor registered: calls may add, activate or remove components.
    WalkCursor w(*this, roll);
    // The cutoff is exclusive, and as entries are sorted by serial the first one at or past it
    // ends the walk.
    for (; w.i < roll.entries.size() && roll.entries[w.i].serial < cutoff; ++w.i) {
        Component* c = roll.entries[w.i].component;
        if (!c || !c->_enableCalled || c->_destroying) continue;
        visit(c);
    }
}

template <class F>
void Scene::WalkAll(F&& visit) {
    // A temporary roll over all live components. It is sorted below because slots are reused, so
    // slot order is not creation order.
    Roll all;
    for (const Slot& slot : _slots)
        if (slot.object)
            for (const auto& c : slot.object->_components)
                if (c->_enableCalled) all.entries.push_back({c->_serial, c.get()});
    std::sort(all.entries.begin(), all.entries.end(), [](const Live& a, const Live& b) { return a.serial < b.serial; });
    // Registered while it runs, so that what the calls enable or remove shows in it.
    _allRolls.push_back(&all);
    struct Unregister {
        std::vector<Roll*>& rolls;
        // A destructor does this so that the pointer to the local roll is removed even if the walk
        // throws. Nested broadcasts end in reverse order, so the last entry is the right one.
        ~Unregister() { rolls.pop_back(); }
    } unregister{_allRolls};
    // The cutoff is copied before the first call, so components created by the callbacks are not
    // visited.
    Walk(all, NextComponentSerial(), visit);
}

void Scene::RunBehaviours() {
    CompactLive();
    // Nothing to call: every object asleep in its pool, or none at all.
    if (_rolls[kStarts].entries.empty() && _rolls[kUpdates].entries.empty() && _rolls[kLateUpdates].entries.empty())
        return;
    // Start: components added by another's Start get theirs in this pass too.
    Walk(_rolls[kStarts], UINT64_MAX, [this](Component* c) {
        if (c->_started) return;
        // Set for components without a Start of their own too, since the Update and LateUpdate
        // walks below depend on it.
        c->_started = true;
        ++_rolls[kStarts].stale;  // its entry is done with
        if (c->_hooks & Component::kStartHook) Guarded("Start", c, [c] { c->Start(); });
    });
    // Components added from here on start next frame.
    const uint64_t cutoff = NextComponentSerial();
    Walk(_rolls[kUpdates], cutoff, [this](Component* c) {
        // An older component first activated during this walk is below the cutoff but has missed
        // the Start pass, so it is skipped until it has started next frame.
        if (c->_started) Guarded("Update", c, [c] { c->Update(); });
    });
    Walk(_rolls[kLateUpdates], cutoff, [this](Component* c) {
        if (c->_started) Guarded("LateUpdate", c, [c] { c->LateUpdate(); });
    });
}

void Scene::BroadcastApplicationPause(bool paused) {
    WalkAll([this, paused](Component* c) {
        Guarded("OnApplicationPause", c, [c, paused] { c->OnApplicationPause(paused); });
    });
}

void Scene::BroadcastApplicationQuit() {
    WalkAll([this](Component* c) { Guarded("OnApplicationQuit", c, [c] { c->OnApplicationQuit(); }); });
}

void Scene::FlushDestroys() {
    if (_behaviourWalks > 0) return;  // never free what a walk above us still holds
    // OnDestroy may destroy more; keep going until nothing is pending.
    for (int pass = 0; pass < 64 && (!_pendingDestroys.empty() || !_pendingComponentDestroys.empty()); ++pass) {
        // The queue is moved out because callbacks may append to it while this batch is being
        // worked through.
        auto components = std::move(_pendingComponentDestroys);
        _pendingComponentDestroys.clear();
        for (const auto& [ref, serial] : components) {
            GameObject* o = ref.Get();
            if (!o) continue;  // went with its object
            for (const auto& c : o->_components)
                if (c->_serial == serial) {
                    DestroyComponentNow(c.get());
                    // The call has erased from the vector this loop runs over, so the loop must
                    // not go on.
                    break;
                }
        }
        auto objects = std::move(_pendingDestroys);
        _pendingDestroys.clear();
        // If a parent and its child are both queued and the parent comes first, the child's handle
        // no longer resolves and it is skipped.
        for (const auto& ref : objects)
            if (GameObject* o = ref.Get()) DestroyTree(o);
    }
    CompactLive();
}

// Ends one component while its object lives on: OnDisable, OnDestroy, removal from the rolls, then
// freeing.
void Scene::DestroyComponentNow(Component* c) {
    if (c->_destroying) return;
    GameObject* o = c->_gameObject;
    if (c->_enableCalled) {
        SetLive(c, false);
        Guarded("OnDisable", c, [c] { c->OnDisable(); });
    }
    // Set only after OnDisable, so GetComponent still finds the component during that call but not
    // during OnDestroy. It also turns a repeated request from OnDestroy away.
    c->_destroying = true;
    ++Deactivations();
    if (c->_awoken) Guarded("OnDestroy", c, [c] { c->OnDestroy(); });
    Unlist(c);
    auto& list = o->_components;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it == list.end()) return;
    // Take it out of the list first: its destructor may look up its siblings, and must not
    // see a half-erased list.
    auto doomed = std::move(*it);
    list.erase(it);
    doomed.reset();
}

void Scene::DestroyTree(GameObject* root) {
    // Calls first, over the whole subtree: OnDisable everywhere, then OnDestroy everywhere.
    // Callbacks may add children under a dying object; those are swept up in the next round.
    for (int round = 0; round < 64; ++round) {
        std::vector<GameObject*> all;
        Collect(root, all);
        std::vector<GameObjectRef> fresh;
        for (GameObject* o : all)
            if (!o->_destroying) fresh.push_back(GameObjectRef(o));
        if (fresh.empty()) break;
        // The whole batch is marked before any callback runs, so ActiveInHierarchy is already
        // false everywhere in it and siblings see a consistent state.
        for (const auto& ref : fresh) ref.Get()->_destroying = true;
        ++Deactivations();
        for (const auto& ref : fresh) {
            GameObject* o = ref.Get();
            // By index, as callbacks may attach further components to the dying object.
            for (size_t i = 0; o && i < o->_components.size(); ++i) {
                Component* c = o->_components[i].get();
                if (c->_enableCalled) {
                    SetLive(c, false);
                    Guarded("OnDisable", c, [c] { c->OnDisable(); });
                }
            }
        }
        for (const auto& ref : fresh) {
            GameObject* o = ref.Get();
            for (size_t i = 0; o && i < o->_components.size(); ++i) {
                Component* c = o->_components[i].get();
                if (c->_destroying) continue;
                c->_destroying = true;
                if (c->_awoken) Guarded("OnDestroy", c, [c] { c->OnDestroy(); });
            }
        }
    }
    // Then free: the subtree leaves its parent, every slot moves to its next generation.
    RemoveFromParentList(root);
    // Collected afresh, as the callbacks may have changed the subtree. The flat list also lets
    // children be freed after their parent without reading the parent's child list.
    std::vector<GameObject*> all;
    Collect(root, all);
    for (GameObject* o : all) {
        // Done for the whole subtree before anything is freed, so a walk still running above finds
        // null entries instead of freed components.
        for (const auto& c : o->_components) Unlist(c.get());
    }
    for (GameObject* o : all) {
        Slot& slot = _slots[o->_index];
        // Raised before the object is freed, so handles to it already give nullptr while its
        // components' destructors run.
        ++slot.generation;
        // On wrap-around 0 is skipped, as it is the generation an empty handle carries.
        if (slot.generation == 0) slot.generation = 1;
        _freeSlots.push_back(o->_index);
        --_liveObjects;
        slot.object.reset();
    }
}

// Only the list entry goes; _parent keeps its value, and the caller must set it if the object
// lives on. An object not in the list is left alone.
void Scene::RemoveFromParentList(GameObject* o) {
    auto& list = o->_parent ? o->_parent->_children : _roots;
    auto it = std::find(list.begin(), list.end(), o);
    if (it != list.end()) list.erase(it);
}


void Scene::DestroyAllNow() {
    _shuttingDown = true;
    _pendingDestroys.clear();
    _pendingComponentDestroys.clear();
    // OnDestroy may create new roots, so the passes repeat until none are left, at most 16 times.
    for (int pass = 0; pass < 16 && !_roots.empty(); ++pass) {
        // A copy, because DestroyTree removes each root from _roots.
        auto roots = _roots;
        for (GameObject* r : roots) {
            const GameObjectRef ref(r);
            // A callback may already have destroyed a later root of the copy, and a root whose
            // DestroyTree is still running further up the stack must not be entered twice.
            if (ref.IsAlive() && !r->_destroying) DestroyTree(r);
        }
        _pendingDestroys.clear();
        _pendingComponentDestroys.clear();
    }
    if (!_roots.empty()) EngineLog::Error("Scene: objects kept being created while the scene was torn down");
    CompactLive();  // skipped inside a walk, which skips the nulled entries
    _shuttingDown = false;
}

}  // namespace QXGame::Platform
