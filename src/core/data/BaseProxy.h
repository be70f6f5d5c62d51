#pragma once
// Data proxies: each feature keeps its saved state in one proxy, which owns the feature's model,
// loads it when the proxy is made and writes it back as one JSON document under its save key
// (the proxy's type name + "_Key") in the settings store (GameEntry::Setting).
//
//   struct LiveModel : BaseModel { ... static auto JsonFields() { ... } };
//   class LiveProxy : public BaseProxy<LiveModel> {
//   public:
//       explicit LiveProxy(std::string key) : BaseProxy(std::move(key)) {}
//       void OnRegister() override { ... }      // hooks: OnRegister, EnterGameSuccess, OnUpdate,
//   };                                          //        ClearDataInNewDay, RegisterForNewVersion
//   proxy.Data.someCount += 1;                   // change the model in memory first,
//   proxy.Save();                                // then ask for a (throttled) save
//
// Loading: no document -> the model's defaults, FirstCreateData() true, written at once. A
// document that is not a JSON object of the model's shape is copied aside with an error line and
// the proxy starts from defaults the same way, so the boot goes on. A document that parses but
// has members that cannot be read (a count stored as "50" or 2.5) is copied aside the same way,
// with one error line, and the proxy goes on with what it read and the defaults of those members:
// the next save would otherwise make the loss permanent without a trace.
// Each copy goes under its own key, key + "_Corrupt_" + n with n counting up per document (the
// count is kept under key + "_CorruptCount"); only the newest kCorruptCopiesKept stay.
//
// Save(): at most one save per proxy is pending. The first request starts a routine tagged with
// the save key that waits 0.5 to 1.5 s of game time (drawn from Host::Random) and then writes
// whatever the model holds by then; requests while it waits are dropped. SaveImmediately()
// writes at once and asks the store to save (its writer does the disk part off the frame).
// While SaveGate is suspended (after the saved game was cleared or replaced) neither writes
// anything.
//
// Proxies live on the main thread; ProxyManager creates and owns the game's 14.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/data/BaseModel.h"
#include "core/framework/JsonHelper.h"
#include "platform/kernel/Scheduler.h"

namespace QXGame {

class AbstractBaseProxy {
public:
    static constexpr std::string_view kCorruptSuffix = "_Corrupt";
    static constexpr std::string_view kCorruptCountSuffix = "_CorruptCount";
    static constexpr std::int32_t kCorruptCopiesKept = 3;
    // The delay of a throttled save, in seconds of game time, both ends included.
    static constexpr float kSaveDelayMin = 0.5f;
    static constexpr float kSaveDelayMax = 1.5f;

    explicit AbstractBaseProxy(std::string proxyName);
    virtual ~AbstractBaseProxy();
    AbstractBaseProxy(const AbstractBaseProxy&) = delete;
    AbstractBaseProxy& operator=(const AbstractBaseProxy&) = delete;

    // The save key.
    const std::string& ProxyName() const { return _proxyName; }
    // True when no usable document existed and this run created and saved the model.
    bool FirstCreateData() const { return _firstCreateData; }

    // ---- hooks, in slot order; all empty here ----
    // Once, right after the proxy was made and added to the manager.
    virtual void OnRegister() {}
    // Once, when the main game has opened its first game state.
    virtual void EnterGameSuccess() {}
    // Every frame, from the moment the manager exists.
    virtual void OnUpdate() {}
    // On the first login of a new local day and at every local midnight while running.
    virtual void ClearDataInNewDay() {}
    // Once after all proxies exist, when the application version changed since the last run.
    virtual void RegisterForNewVersion() {}

    // The model, untyped, for generic readers; and its document text.
    virtual BaseModel& ProxyData() = 0;
    virtual std::string ProxyDataJson() const = 0;

    // Asks for a delayed save; returns at once.
    void Save();
    // Writes the model under the save key and asks the store to save (SettingsStore::Save).
    // False when nothing reached storage (saves suspended, no store, or saving has failed).
    bool SaveImmediately();

    // A delayed save is waiting.
    bool HasPendingSave() const;
    // Writes a waiting save now, without flushing (the caller flushes once for all proxies).
    // True when a document was written.
    bool WritePendingSave();

protected:
    // The stored document, or nullopt when the store has none under the save key.
    std::optional<std::string> ReadStoredDocument() const;
    // Copies the unusable stored entry to the next numbered aside key, drops the copy that falls
    // out of the kept few, and logs why and what the proxy goes on with.
    void KeepCorruptDocumentAside(const std::string& why, std::string_view goingOn);
    // The aside key of copy number n.
    std::string CorruptCopyKey(std::int64_t n) const;
    void SetFirstCreateData() { _firstCreateData = true; }

private:
    // Puts the document into the store (memory only). False when saves are suspended or there
    // is no store.
    bool WriteDocument();
    void CancelPendingSave();

    std::string _proxyName;
    bool _firstCreateData = false;
    Platform::Scheduler* _pendingScheduler = nullptr;
    Platform::RoutineHandle _pendingSave;
    // Cleared when the proxy goes, so a save routine that outlives it does nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

template <class T>
class BaseProxy : public AbstractBaseProxy {
    static_assert(std::is_base_of_v<BaseModel, T>, "a proxy's model derives from BaseModel");
    static_assert(std::is_default_constructible_v<T>, "a proxy's model has a parameterless constructor");

public:
    explicit BaseProxy(std::string key) : AbstractBaseProxy(std::move(key)) { Load(); }

    // The model, loaded or newly created.
    T Data;

    BaseModel& ProxyData() override { return Data; }
    std::string ProxyDataJson() const override { return JsonHelper::ToJson(Data); }

private:
    void Load() {
        if (std::optional<std::string> stored = ReadStoredDocument()) {
            std::string why;
            Json::ReadIssues skipped;
            if (JsonHelper::TryParse(*stored, Data, &why, &skipped)) {
                if (!skipped.Empty())
                    KeepCorruptDocumentAside("members that cannot be read: " + skipped.Summary(),
                                             "went on with their defaults");
                return;
            }
            // TryParse refuses before touching a record, so Data still holds the defaults.
            KeepCorruptDocumentAside(why, "started from new data");
        }
        SetFirstCreateData();
        SaveImmediately();
    }
};

}  // namespace QXGame
