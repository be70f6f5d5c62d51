#pragma once
// A form's pool of view templates by index. The pool object is scaled to zero, so templates and
// views waiting in it are invisible while staying active (taking one back costs a re-parent
// only). Spawn hands out a waiting view (the one that has waited longest) or a new copy of the
// template, placed under the caller's node at position 0, rotation 0 and scale 1; DeSpawn takes
// it back. Views that implement IObjectPrefab hear both.
//
// There are no template files: each template is a builder that fills in one view, run once for
// the template itself and once for every copy.
//
//   auto* pool = UIBuild::Widget<AttachParentPrefabPool>(root, "Pool");
//   pool->AddTemplate("RewardCell", [](GameObject& cell) { cell.AddComponent<RewardItemShow>(); ... });
//   RewardItemShow* cell = pool->Spawn<RewardItemShow>(0, grid);
//   ...
//   pool->DeSpawn(0, cell);
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <type_traits>
#include <vector>

#include "platform/kernel/Log.h"
#include "platform/kernel/SceneObject.h"

namespace QXGame {

class IObjectPrefab {
public:
    virtual ~IObjectPrefab() = default;
    // Taken from the pool (before it is moved to its parent).
    virtual void Spawn() = 0;
    // Back in the pool.
    virtual void DeSpawn() = 0;
};

class AttachParentPrefabPool : public Platform::Component {
public:
    using Builder = std::function<void(Platform::GameObject& view)>;

    struct ObjectPrefabStruct {
        int32_t Index = 0;
        Platform::GameObjectRef ObjectPrefab;
        Platform::Component* ObjectPrefabComponent = nullptr;
        Builder builder;
        std::string name;
    };

    // The next template index (0, 1, ...): its template view is built under the pool at once.
    int32_t AddTemplate(std::string name, Builder builder);

    // A view of template `index` as T under `parent`, or nullptr (no such template, or its views
    // carry no T).
    template <class T>
    T* Spawn(int32_t index, Platform::GameObject* parent) {
        Platform::Component* c = SpawnView(index, parent, typeid(T),
                                           [](Platform::GameObject& o) -> Platform::Component* { return Find<T>(o); });
        return c ? dynamic_cast<T*>(c) : nullptr;
    }
    // Takes a view back (an index without a template leaves it where it is).
    void DeSpawn(int32_t index, Platform::GameObject* view);
    void DeSpawn(int32_t index, Platform::Component* view) { DeSpawn(index, view ? view->gameObject() : nullptr); }
    template <class T>
        requires(!std::is_base_of_v<Platform::Component, T>)
    void DeSpawn(int32_t index, T* view) {
        DeSpawn(index, dynamic_cast<Platform::Component*>(view));
    }

    // The template's component T, cached by the first request of a component class; the cache
    // holds one component per template.
    template <class T>
    T* GetObjectPrefabComponent(int32_t index) {
        ObjectPrefabStruct* record = Record(index);
        if (!record) return nullptr;
        if constexpr (std::is_base_of_v<Platform::Component, T>) {
            if (!record->ObjectPrefabComponent)
                if (Platform::GameObject* t = record->ObjectPrefab.Get()) record->ObjectPrefabComponent = t->GetComponent<T>();
        }
        return record->ObjectPrefabComponent ? dynamic_cast<T*>(record->ObjectPrefabComponent) : nullptr;
    }
    Platform::GameObject* GetObjectPrefabGameObject(int32_t index);
    Platform::GameObject* ParentTransform() const { return gameObject(); }

    int32_t TemplateCount() const { return static_cast<int32_t>(_objectPrefabList.size()); }
    int32_t FreeCount(int32_t index) const;
    // Views made from templates so far (copies, templates not counted).
    int32_t CreatedCount() const { return _created; }

protected:
    void Awake() override;

private:
    template <class T>
    static Platform::Component* Find(Platform::GameObject& o) {
        for (const auto& c : o.Components())
            if (dynamic_cast<T*>(c.get())) return c.get();
        return nullptr;
    }
    using Finder = Platform::Component* (*)(Platform::GameObject&);
    Platform::Component* SpawnView(int32_t index, Platform::GameObject* parent, const std::type_info& type, Finder find);
    ObjectPrefabStruct* Record(int32_t index);
    Platform::GameObjectRef MakeView(const ObjectPrefabStruct& record);

    std::vector<ObjectPrefabStruct> _objectPrefabList;
    std::map<int32_t, std::vector<Platform::GameObjectRef>> _objectPrefabPoolDictionary;
    // Templates whose views lack a requested kind: reported once, never copied for it again.
    std::vector<std::pair<int32_t, std::type_index>> _lacking;
    int32_t _created = 0;
};

}  // namespace QXGame
