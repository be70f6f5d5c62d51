#include "core/data/BaseProxy.h"

#include <limits>

#include "platform/framework/GameEntry.h"
#include "core/framework/SaveGate.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/storage/SettingsStore.h"

namespace QXGame {

using Platform::EngineLog;

AbstractBaseProxy::AbstractBaseProxy(std::string proxyName) : _proxyName(std::move(proxyName)) {}

AbstractBaseProxy::~AbstractBaseProxy() {
    *_alive = false;
    // The scheduler may already be gone when the host is torn down before the proxy; the
    // routine then dies with it and the alive flag keeps it from touching us meanwhile.
    if (Platform::Host* host = Platform::Host::Current(); host && &host->Scheduler() == _pendingScheduler)
        CancelPendingSave();
}

void AbstractBaseProxy::Save() {
    if (SaveGate::IsSuspended()) return;
    Platform::Host* host = Platform::Host::Current();
    if (!host) {
        // Nothing can wait without a frame loop; write now rather than lose the change.
        SaveImmediately();
        return;
    }
    std::shared_ptr<bool> alive = _alive;
    Platform::RoutineHandle handle = host->Scheduler().StartTagged(
        _proxyName, Platform::TagMode::DropIfBusy, [this, alive, host]() -> Platform::Routine {
            const float delay = host->Random().Range(kSaveDelayMin, kSaveDelayMax);
            co_yield Platform::Wait::Seconds(delay);
            if (!*alive) co_return;
            _pendingScheduler = nullptr;
            _pendingSave = {};
            SaveImmediately();
        });
    if (handle) {
        _pendingScheduler = &host->Scheduler();
        _pendingSave = handle;
    }
}

bool AbstractBaseProxy::SaveImmediately() {
    if (!WriteDocument()) return false;
    if (!GameEntry::Setting->Save()) {
        EngineLog::Error("ProxyName:" + _proxyName + " could not flush the settings store");
        return false;
    }
    return true;
}

bool AbstractBaseProxy::HasPendingSave() const {
    return _pendingScheduler && _pendingScheduler->IsRunning(_pendingSave);
}

bool AbstractBaseProxy::WritePendingSave() {
    if (!HasPendingSave()) return false;
    CancelPendingSave();
    return WriteDocument();
}

void AbstractBaseProxy::CancelPendingSave() {
    if (_pendingScheduler && _pendingSave) _pendingScheduler->Stop(_pendingSave);
    _pendingScheduler = nullptr;
    _pendingSave = {};
}

bool AbstractBaseProxy::WriteDocument() {
    if (SaveGate::IsSuspended()) return false;
    if (!GameEntry::Setting) {
        EngineLog::Error("ProxyName:" + _proxyName + " has no settings store to save into");
        return false;
    }
    GameEntry::Setting->SetString(_proxyName, ProxyDataJson());
    return true;
}

std::optional<std::string> AbstractBaseProxy::ReadStoredDocument() const {
    Platform::SettingsStore* store = GameEntry::Setting;
    if (!store) {
        EngineLog::Error("ProxyName:" + _proxyName + " has no settings store to load from");
        return std::nullopt;
    }
    if (!store->HasSetting(_proxyName)) return std::nullopt;
    // An entry of another type reads as the empty text, which then fails to parse as corrupt.
    return store->GetString(_proxyName);
}

std::string AbstractBaseProxy::CorruptCopyKey(std::int64_t n) const {
    return _proxyName + std::string(kCorruptSuffix) + "_" + std::to_string(n);
}

void AbstractBaseProxy::KeepCorruptDocumentAside(const std::string& why, std::string_view goingOn) {
    Platform::SettingsStore* store = GameEntry::Setting;
    const Platform::PreferenceStore& prefs = store->Preferences();
    // A numbered key per copy: a later corruption must not overwrite the trace of an earlier one.
    const std::string countKey = _proxyName + std::string(kCorruptCountSuffix);
    const std::int32_t last = store->GetInt(countKey, 0);
    const std::int32_t n = last >= 0 && last < std::numeric_limits<std::int32_t>::max() ? last + 1 : 1;
    const std::string asideKey = CorruptCopyKey(n);
    // Copy the entry as it is stored, whatever its type, so nothing of it is lost.
    switch (prefs.TypeOfKey(_proxyName).value_or(Platform::PrefType::String)) {
        case Platform::PrefType::Int: store->SetInt(asideKey, prefs.GetInt(_proxyName)); break;
        case Platform::PrefType::Float: store->SetFloat(asideKey, prefs.GetFloat(_proxyName)); break;
        case Platform::PrefType::String: store->SetString(asideKey, prefs.GetString(_proxyName)); break;
    }
    store->SetInt(countKey, n);
    if (n > kCorruptCopiesKept) store->RemoveSetting(CorruptCopyKey(n - kCorruptCopiesKept));
    EngineLog::Error("ProxyName:" + _proxyName + " saved data cannot be read (" + why + "); kept it under " +
                     asideKey + " and " + std::string(goingOn));
}

}  // namespace QXGame
