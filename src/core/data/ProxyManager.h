#pragma once
// Owns the game's data proxies: creates the 14 during the boot, one per frame in a fixed order,
// finds them by type and fans the game-wide hooks out to them (in creation order).
//
//   ProxyManager::Instance()->InitProxy([] { /* all 14 exist; boot goes on */ });
//   UserProxy* user = ProxyManager::UserProxy();           // nullptr until it has been made
//   LiveProxy* live = ProxyManager::Instance()->GetProxy<LiveProxy>();
//   ProxyManager::Instance()->ClearDataInNewDay();          // new local day
//
// Creation: InitProxy starts one routine per registration of ProxyInitDataList, all tagged with
// the manager's identity in queue mode, so each waits for the one before it. A routine makes its
// proxy (which loads or creates its model), adds it to the map, calls OnRegister, waits one frame
// and counts itself; the last one runs the version check on "CurrentApplicationVersion" (the
// running version from the device facts; RegisterForNewVersion on every proxy when it differs)
// and then the callback, exactly once.
//
// Every frame (the manager's Update) each proxy's OnUpdate runs. When the app is paused or quits,
// every waiting throttled save is written at once and the settings store is flushed once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/data/BaseProxy.h"
#include "core/framework/MonoSingleton.h"
#include "core/framework/OrderedMap.h"

namespace QXGame {

class GameItemProxy;
class UserProxy;
class MainMissionProxy;
class SevenDayActivityMissionProxy;
class DailyMissionProxy;
class UnifyFunctionUnlockProxy;
class AnchorProxy;
class BusinessProxy;
class DrawCardProxy;
class LiveProxy;
class InvestProxy;
class IAPProxy;
class ADProxy;
class TimeLimitActivityProxy;

// One registration: the proxy class and its save key.
struct ProxyInitData {
    std::type_index Type = typeid(void);
    std::string TypeName;
    std::string ProxyName;
    std::function<std::unique_ptr<AbstractBaseProxy>(const std::string& key)> Create;

    // The registration of proxy class P under its type name + "_Key".
    template <class P>
    static ProxyInitData Of() {
        ProxyInitData data;
        data.Type = typeid(P);
        data.TypeName = Detail::ShortTypeName(typeid(P));
        data.ProxyName = data.TypeName + "_Key";
        data.Create = [](const std::string& key) -> std::unique_ptr<AbstractBaseProxy> {
            return std::make_unique<P>(key);
        };
        return data;
    }
};

class ProxyManager : public MonoSingleton<ProxyManager> {
public:
    static constexpr const char* kApplicationVersionKey = "CurrentApplicationVersion";

    // The game's 14 registrations, in creation order.
    static std::vector<ProxyInitData> DefaultProxyInitDataList();

    // What InitProxy creates, in order (the game's list unless a test replaces it first).
    std::vector<ProxyInitData> ProxyInitDataList = DefaultProxyInitDataList();

    // Creates every registered proxy (one per frame), then runs the callback once.
    void InitProxy(std::function<void()> initSuccessAction);

    // The first proxy (creation order) that is a T, else nullptr.
    template <class T>
    T* GetProxy() const {
        for (const auto& [key, proxy] : _proxyMap)
            if (T* typed = dynamic_cast<T*>(proxy.get())) return typed;
        return nullptr;
    }
    // The proxy under a save key, else nullptr.
    AbstractBaseProxy* GetProxyByName(const std::string& proxyName) const;
    // The live proxies, in creation order.
    std::vector<AbstractBaseProxy*> Proxies() const;

    // GetProxy<X>() of the single manager (nullptr without one, or before X was made).
    static ::QXGame::GameItemProxy* GameItemProxy();
    static ::QXGame::UserProxy* UserProxy();
    static ::QXGame::MainMissionProxy* MainMissionProxy();
    static ::QXGame::SevenDayActivityMissionProxy* SevenDayActivityMissionProxy();
    static ::QXGame::DailyMissionProxy* DailyMissionProxy();
    static ::QXGame::UnifyFunctionUnlockProxy* UnifyFunctionUnlockProxy();
    static ::QXGame::AnchorProxy* AnchorProxy();
    static ::QXGame::BusinessProxy* BusinessProxy();
    static ::QXGame::DrawCardProxy* DrawCardProxy();
    static ::QXGame::LiveProxy* LiveProxy();
    static ::QXGame::InvestProxy* InvestProxy();
    static ::QXGame::IAPProxy* IAPProxy();
    static ::QXGame::ADProxy* ADProxy();
    static ::QXGame::TimeLimitActivityProxy* TimeLimitActivityProxy();

    // Hook fan-outs over every proxy, in creation order.
    void EnterGameSuccess();
    void ClearDataInNewDay();
    void RegisterForNewVersion();

    // Every registration has finished (its proxy exists and has waited its frame).
    bool IsInit() const { return _currentProxyCount >= _totalProxyCount; }
    int32_t CurrentProxyCount() const { return _currentProxyCount; }
    int32_t TotalProxyCount() const { return _totalProxyCount; }

    // Writes every waiting throttled save now, then flushes the settings store once, durably
    // (it waits for the store's writer).
    void FlushPendingSaves();

protected:
    void OnCreated() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    Platform::Routine RegisterProxy(ProxyInitData data, std::shared_ptr<bool> alive);
    void CheckApplicationVersion();

    OrderedMap<std::string, std::unique_ptr<AbstractBaseProxy>> _proxyMap;
    int32_t _currentProxyCount = 0;
    int32_t _totalProxyCount = 0;
    std::function<void()> _initSuccessAction;
    std::string _routineTag;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace QXGame
