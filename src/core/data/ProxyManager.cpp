/*
 * Builds the proxies through queued coroutines and keeps them in one ordered map that the lookups
 * and hook loops read. InitProxy resets the map and the counts, then queues one RegisterProxy
 * routine per registration; the routine that completes the count checks the version and runs the
 * callback. The routines share the _alive flag with the manager, since they may resume after it is
 * destroyed. Pausing and quitting both end in FlushPendingSaves, which gathers the proxies'
 * waiting saves into one store flush.
 */
#include "core/data/ProxyManager.h"

#include "anchors_live/AnchorProxy.h"
#include "anchors_live/draw/DrawCardProxy.h"
#include "anchors_live/LiveProxy.h"
#include "business/BusinessProxy.h"
#include "business/InvestProxy.h"
#include "business/TimeLimitActivityProxy.h"
#include "platform/framework/GameEntry.h"
#include "core/data/UserProxy.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/storage/SettingsStore.h"
#include "platform_services/ADProxy.h"
#include "platform_services/IAPProxy.h"
#include "progression/DailyMissionProxy.h"
#include "progression/MainMissionProxy.h"
#include "progression/SevenDayActivityMissionProxy.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "ui/GameItemProxy.h"

namespace QXGame {

using Platform::EngineLog;

// The order matters beyond creation: hooks run in it, and a proxy's OnRegister can find only the
// proxies listed above it. The save key comes from the class name, as in "UserProxy_Key", so
// renaming a class makes its stored document unreachable under the new key.
std::vector<ProxyInitData> ProxyManager::DefaultProxyInitDataList() {
    return {
        ProxyInitData::Of<::QXGame::GameItemProxy>(),
        ProxyInitData::Of<::QXGame::UserProxy>(),
        ProxyInitData::Of<::QXGame::MainMissionProxy>(),
        ProxyInitData::Of<::QXGame::SevenDayActivityMissionProxy>(),
        ProxyInitData::Of<::QXGame::DailyMissionProxy>(),
        ProxyInitData::Of<::QXGame::UnifyFunctionUnlockProxy>(),
        ProxyInitData::Of<::QXGame::AnchorProxy>(),
        ProxyInitData::Of<::QXGame::BusinessProxy>(),
        ProxyInitData::Of<::QXGame::DrawCardProxy>(),
        ProxyInitData::Of<::QXGame::LiveProxy>(),
        ProxyInitData::Of<::QXGame::InvestProxy>(),
        ProxyInitData::Of<::QXGame::IAPProxy>(),
        ProxyInitData::Of<::QXGame::ADProxy>(),
        ProxyInitData::Of<::QXGame::TimeLimitActivityProxy>(),
    };
}

void ProxyManager::OnCreated() {
    MonoSingleton<ProxyManager>::OnCreated();
    // Each manager queues its registrations under its own tag, so two managers (tests) never
    // wait for one another.
    static std::uint64_t managers = 0;
    _routineTag = "ProxyManager#" + std::to_string(++managers);
}

void ProxyManager::OnDestroy() {
    // Registrations still queued on the scheduler must not touch a manager that is gone.
    *_alive = false;
}

void ProxyManager::InitProxy(std::function<void()> initSuccessAction) {
    // Clearing the map deletes the proxies of an earlier call, so pointers obtained before this
    // call must not be used after it.
    _proxyMap.clear();
    _currentProxyCount = 0;
    _totalProxyCount = 0;
    _initSuccessAction = std::move(initSuccessAction);
    Platform::Host* host = Platform::Host::Current();
    if (!host) {
        EngineLog::Error("ProxyManager: no host to create the proxies on");
        return;
    }
    // Counted before the first registration finishes (a frame later), so the callback runs once,
    // after the last.
    for (const ProxyInitData& data : ProxyInitDataList) {
        ++_totalProxyCount;
        host->Scheduler().StartTagged(_routineTag, Platform::TagMode::Queue, RegisterProxy(data, _alive));
    }
}

// Both parameters are taken by value so that the coroutine frame owns its copies. A reference into
// ProxyInitDataList or to _alive would dangle once the manager is destroyed, just when the flag
// has to be read.
Platform::Routine ProxyManager::RegisterProxy(ProxyInitData data, std::shared_ptr<bool> alive) {
    if (!*alive) co_return;
    std::unique_ptr<AbstractBaseProxy> proxy = data.Create(data.ProxyName);
    // Taken before ownership moves into the map, because proxy can no longer be relied on after
    // the move.
    AbstractBaseProxy* created = proxy.get();
    auto [entry, added] = _proxyMap.TryEmplace(created->ProxyName(), std::move(proxy));
    if (added) {
        // The proxy is already in the map here, so its hook can look up itself and the earlier
        // proxies through the manager.
        created->OnRegister();
    } else {
        EngineLog::Error("ProxyName:" + data.ProxyName + " is registered twice; the second one is dropped");
    }
    co_yield Platform::Wait::NextFrame();
    // Checked again because the manager may have been destroyed during the frame of waiting; the
    // counts below are its members.
    if (!*alive) co_return;
    // A dropped duplicate is counted too; otherwise the total would not be reached and the
    // callback would not run.
    ++_currentProxyCount;
    // With 14 registrations, counts 1 to 13 stop here and the 14th goes on. The version check
    // comes first, so the new-version hooks have returned before the callback continues the boot.
    if (_currentProxyCount == _totalProxyCount) {
        CheckApplicationVersion();
        if (_initSuccessAction) _initSuccessAction();
    }
}

void ProxyManager::CheckApplicationVersion() {
    Platform::Host* host = Platform::Host::Current();
    Platform::SettingsStore* store = GameEntry::Setting;
    if (!host || !store) return;
    const std::string running = host->Device().applicationVersion;
    // The running version is the default, so a first run with nothing stored compares equal and
    // does not count as a version change.
    const std::string stored = store->GetString(kApplicationVersionKey, running);
    store->SetString(kApplicationVersionKey, running);
    if (stored != running) RegisterForNewVersion();
}

AbstractBaseProxy* ProxyManager::GetProxyByName(const std::string& proxyName) const {
    const auto* proxy = _proxyMap.Find(proxyName);
    return proxy ? proxy->get() : nullptr;
}

// Returns a snapshot of non-owning pointers. The hook loops walk this copy, so an entry added to
// the map by a hook does not disturb the loop; such an entry is not visited in that round.
std::vector<AbstractBaseProxy*> ProxyManager::Proxies() const {
    std::vector<AbstractBaseProxy*> result;
    result.reserve(_proxyMap.size());
    for (const auto& [key, proxy] : _proxyMap) result.push_back(proxy.get());
    return result;
}

namespace {
// Inside ProxyManager the static getters hide the proxy classes of the same names, which is why
// the getters below spell the classes with ::QXGame::.
template <class T>
T* FromManager() {
    ProxyManager* manager = ProxyManager::InstanceIfAlive();
    return manager ? manager->GetProxy<T>() : nullptr;
}
}  // namespace

::QXGame::GameItemProxy* ProxyManager::GameItemProxy() { return FromManager<::QXGame::GameItemProxy>(); }
::QXGame::UserProxy* ProxyManager::UserProxy() { return FromManager<::QXGame::UserProxy>(); }
::QXGame::MainMissionProxy* ProxyManager::MainMissionProxy() { return FromManager<::QXGame::MainMissionProxy>(); }
::QXGame::SevenDayActivityMissionProxy* ProxyManager::SevenDayActivityMissionProxy() {
    return FromManager<::QXGame::SevenDayActivityMissionProxy>();
}
::QXGame::DailyMissionProxy* ProxyManager::DailyMissionProxy() { return FromManager<::QXGame::DailyMissionProxy>(); }
::QXGame::UnifyFunctionUnlockProxy* ProxyManager::UnifyFunctionUnlockProxy() {
    return FromManager<::QXGame::UnifyFunctionUnlockProxy>();
}
::QXGame::AnchorProxy* ProxyManager::AnchorProxy() { return FromManager<::QXGame::AnchorProxy>(); }
::QXGame::BusinessProxy* ProxyManager::BusinessProxy() { return FromManager<::QXGame::BusinessProxy>(); }
::QXGame::DrawCardProxy* ProxyManager::DrawCardProxy() { return FromManager<::QXGame::DrawCardProxy>(); }
::QXGame::LiveProxy* ProxyManager::LiveProxy() { return FromManager<::QXGame::LiveProxy>(); }
::QXGame::InvestProxy* ProxyManager::InvestProxy() { return FromManager<::QXGame::InvestProxy>(); }
::QXGame::IAPProxy* ProxyManager::IAPProxy() { return FromManager<::QXGame::IAPProxy>(); }
::QXGame::ADProxy* ProxyManager::ADProxy() { return FromManager<::QXGame::ADProxy>(); }
::QXGame::TimeLimitActivityProxy* ProxyManager::TimeLimitActivityProxy() {
    return FromManager<::QXGame::TimeLimitActivityProxy>();
}

void ProxyManager::EnterGameSuccess() {
    for (AbstractBaseProxy* proxy : Proxies()) proxy->EnterGameSuccess();
}

void ProxyManager::ClearDataInNewDay() {
    for (AbstractBaseProxy* proxy : Proxies()) proxy->ClearDataInNewDay();
}

void ProxyManager::RegisterForNewVersion() {
    for (AbstractBaseProxy* proxy : Proxies()) proxy->RegisterForNewVersion();
}

void ProxyManager::Update() {
    // Walks the map itself and avoids building a vector each frame, so an OnUpdate must not add or
    // remove proxies. During the boot it reaches just the proxies made so far.
    for (auto& [key, proxy] : _proxyMap) proxy->OnUpdate();
}

void ProxyManager::FlushPendingSaves() {
    // Each call cancels the waiting routine and puts the document into the store's memory. With
    // three saves waiting, three documents are set and the single flush below carries them all;
    // the flush runs even when none was waiting.
    for (AbstractBaseProxy* proxy : Proxies()) proxy->WritePendingSave();
    if (GameEntry::Setting && !GameEntry::Setting->SaveDurably())
        EngineLog::Error("ProxyManager: the settings store could not be flushed");
}

void ProxyManager::OnApplicationPause(bool paused) {
    // Going to the background may be the last thing the app does; waiting saves must not be lost.
    if (paused) FlushPendingSaves();
}

// If a pause came first, its saves are already written, and this call handles only those requested
// since, then flushes again.
void ProxyManager::OnApplicationQuit() { FlushPendingSaves(); }

}  // namespace QXGame
