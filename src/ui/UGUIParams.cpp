/*
 * Builds parameter bags and reads them back by name and exact stored type. The longer Create
 * overloads build on the shorter ones, adding one callback at a time. A lookup that finds no key,
 * or a value of another type, gives a fallback instead of throwing. Values and delegates have
 * separate maps, so one name can serve in both. Releasing a bag shows in every handle to it, since
 * the handles share one object.
 */
#include "ui/UGUIParams.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/kernel/Log.h"

namespace QXGame {

UGUIParamsPtr UGUIParams::Create() { return std::make_shared<UGUIParams>(); }

UGUIParamsPtr UGUIParams::Create(Callback closeCB) {
    auto bag = Create();
    bag->OnCloseCallback = std::move(closeCB);
    return bag;
}

// With two arguments the second one's signature picks the overload: [] {} means open and close,
// while [](const std::string& tag) {} means close and click. The first argument changes its role
// accordingly.
UGUIParamsPtr UGUIParams::Create(Callback closeCB, ClickCallback onclickCB) {
    auto bag = Create(std::move(closeCB));
    bag->OnClickCallback = std::move(onclickCB);
    return bag;
}

UGUIParamsPtr UGUIParams::Create(Callback openCallback, Callback closeCB) {
    auto bag = Create(std::move(closeCB));
    bag->OnOpenCallback = std::move(openCallback);
    return bag;
}

UGUIParamsPtr UGUIParams::Create(Callback openCallback, Callback closeCB, ClickCallback onclickCB) {
    auto bag = Create(std::move(openCallback), std::move(closeCB));
    bag->OnClickCallback = std::move(onclickCB);
    return bag;
}

UGUIParamsPtr UGUIParams::FromUserData(const std::any& userData) {
    // The pointer form of any_cast gives null on a mismatch instead of throwing. It matches only a
    // UGUIParamsPtr, so a raw UGUIParams* is not recognised.
    if (const auto* bag = std::any_cast<UGUIParamsPtr>(&userData)) return *bag;
    return nullptr;
}

UGUIParams& UGUIParams::AddAny(const std::string& key, std::any value) {
    ParamMaps.try_emplace(key, std::move(value));
    return *this;
}

UGUIParams& UGUIParams::AddDelegage(const std::string& key, UGUIParamsDelegate obj) {
    // As with values, the first delegate under a key stays and a later one is dropped.
    ActionMaps.try_emplace(key, std::move(obj));
    return *this;
}

// The pointer leads into the map: it survives further additions but not Clear() or Release().
const std::any* UGUIParams::GetObjectParams(const std::string& key) const {
    auto it = ParamMaps.find(key);
    return it == ParamMaps.end() ? nullptr : &it->second;
}

std::string UGUIParams::GetStringParams(const std::string& key) const {
    const std::any* v = GetObjectParams(key);
    // A value of another type gives empty text without the error line that GetEnumParams writes.
    if (const auto* s = v ? std::any_cast<std::string>(v) : nullptr) return *s;
    return {};
}

float UGUIParams::GetFloatParams(const std::string& key) const {
    const std::any* v = GetObjectParams(key);
    // The stored type must be float itself: AddValue("Scale", 1.5) stores a double and reads back
    // as 0, while 1.5f reads back as 1.5.
    if (const auto* f = v ? std::any_cast<float>(v) : nullptr) return *f;
    return 0.0f;
}

bool UGUIParams::GetBoolParams(const std::string& key) const {
    const std::any* v = GetObjectParams(key);
    if (const auto* b = v ? std::any_cast<bool>(v) : nullptr) return *b;
    return false;
}

int32_t UGUIParams::GetIntParams(const std::string& key) const { return GetEnumParams<int32_t>(key); }

// No widening takes place: a plain 3 is stored as int, so reading it here logs a mismatch and
// gives 0. Store an int64_t for this getter.
int64_t UGUIParams::GetLongParams(const std::string& key) const { return GetEnumParams<int64_t>(key); }

// Test the result before calling it, as calling an empty std::function throws
// std::bad_function_call.
UGUIParamsDelegate UGUIParams::GetDelegage(const std::string& key) const {
    auto it = ActionMaps.find(key);
    return it == ActionMaps.end() ? UGUIParamsDelegate{} : it->second;
}

void UGUIParams::Clear() {
    OnOpenCallback = nullptr;
    OnCloseCallback = nullptr;
    OnClickCallback = nullptr;
    ParamMaps.clear();
    ActionMaps.clear();
}

void UGUIParams::Release() {
    Clear();
    // Nothing sets this back to false, so a released bag stays marked even if it is filled again.
    _released = true;
}

namespace {

// A readable type name for the diagnostic ("long", not "l").
std::string TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. On failure
    // the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

void UGUIParams::LogTypeMismatch(const std::string& key, const std::type_info& wanted, const std::type_info& stored) {
    Platform::EngineLog::Error("UGUIParams: value '" + key + "' is stored as " + TypeName(stored) + ", read as " +
                               TypeName(wanted) + "; the default is used");
}

void ReleaseUserDataParams(const std::any& userData) {
    // The user data is const, but it holds a shared handle, so the bag behind it can still be
    // emptied.
    if (UGUIParamsPtr bag = UGUIParams::FromUserData(userData)) bag->Release();
}

}  // namespace QXGame
