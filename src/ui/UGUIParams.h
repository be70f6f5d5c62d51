#pragma once
// The parameter bag a caller hands to a form when it opens it: named values, named delegates and
// three callbacks (opened, closed, a bound object clicked).
//
//   auto bag = UGUIParams::Create([] { /* closed */ });
//   bag->AddValue("BuildingId", 3).AddValue("Title", std::string("Cafe"));
//   UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::BuildingInfoUI, bag);
//
// Bags are shared handles (UGUIParamsPtr). The form owns its bag from the opening to the close,
// when the form layer releases it: Release() drops the callbacks and empties both maps, so a
// caller that kept the handle afterwards finds an empty bag instead of stale callbacks.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace QXGame {

class UGUIParams;
using UGUIParamsPtr = std::shared_ptr<UGUIParams>;

// A delegate stored under a name: takes an array of values, returns nothing.
using UGUIParamsDelegate = std::function<void(const std::vector<std::any>&)>;

class UGUIParams {
public:
    using Callback = std::function<void()>;
    using ClickCallback = std::function<void(const std::string& tag)>;

    static UGUIParamsPtr Create();
    static UGUIParamsPtr Create(Callback closeCB);
    static UGUIParamsPtr Create(Callback closeCB, ClickCallback onclickCB);
    static UGUIParamsPtr Create(Callback openCallback, Callback closeCB);
    static UGUIParamsPtr Create(Callback openCallback, Callback closeCB, ClickCallback onclickCB);

    // The bag carried by a form's user data, or nullptr when the user data is something else.
    static UGUIParamsPtr FromUserData(const std::any& userData);

    // Stores under the key unless the key is already present (the first value wins); chains.
    // Text literals are stored as std::string.
    template <class T>
    UGUIParams& AddValue(const std::string& key, T&& value) {
        using V = std::decay_t<T>;
        if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*> ||
                      std::is_same_v<V, std::string_view>) {
            return AddAny(key, std::any(std::string(value)));
        } else {
            return AddAny(key, std::any(std::forward<T>(value)));
        }
    }
    UGUIParams& AddAny(const std::string& key, std::any value);
    UGUIParams& AddDelegage(const std::string& key, UGUIParamsDelegate obj);

    bool HasKey(const std::string& key) const { return ParamMaps.count(key) != 0; }

    // The value or nullptr.
    const std::any* GetObjectParams(const std::string& key) const;
    // Text, float and bool: the value when it has that type, else the type's default.
    std::string GetStringParams(const std::string& key) const;
    float GetFloatParams(const std::string& key) const;
    bool GetBoolParams(const std::string& key) const;
    // 0 when absent. A value stored with another type also gives 0, with an error line naming the
    // key and both types (a bag filled wrongly must not take the form down with it).
    int32_t GetIntParams(const std::string& key) const;
    int64_t GetLongParams(const std::string& key) const;
    // The value as T (an enumeration, a record, a shared handle); T{} when absent, and T{} with an
    // error line when stored with another type.
    template <class T>
    T GetEnumParams(const std::string& key) const {
        const std::any* v = GetObjectParams(key);
        if (!v) return T{};
        if (const T* t = std::any_cast<T>(v)) return *t;
        LogTypeMismatch(key, typeid(T), v->type());
        return T{};
    }
    // The delegate or an empty function.
    UGUIParamsDelegate GetDelegage(const std::string& key) const;

    // What the pool does when the bag is released: drops the three callbacks, empties both maps.
    void Clear();
    // Clear() and mark the bag as released (a form closing, a request the layer dropped).
    void Release();
    bool IsReleased() const { return _released; }

    std::map<std::string, std::any> ParamMaps;
    std::map<std::string, UGUIParamsDelegate> ActionMaps;
    Callback OnOpenCallback;
    Callback OnCloseCallback;
    ClickCallback OnClickCallback;

private:
    static void LogTypeMismatch(const std::string& key, const std::type_info& wanted, const std::type_info& stored);
    bool _released = false;
};

// Releases the bag inside a form's user data, if there is one.
void ReleaseUserDataParams(const std::any& userData);

}  // namespace QXGame
