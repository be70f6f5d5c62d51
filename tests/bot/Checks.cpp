// The invariants the bot checks at every step. They read the game (its proxies, its store, its
// log) and never act on it.
#include <fmt/core.h>

#include <algorithm>
#include <limits>

#include "Bot.h"
#include "business/BusinessProxy.h"
#include "core/data/ProxyManager.h"
#include "core/data/UserProxy.h"
#include "core/framework/EventManager.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "progression/DailyMissionProxy.h"
#include "progression/MainMissionProxy.h"
#include "progression/SevenDayActivityMissionProxy.h"
#include "tables/Constant.h"
#include "ui/GameItemProxy.h"
#include "ui/UiDriver.h"

namespace QXGame::Bot {

namespace {

// A counter past this is wrapped or held at the int64 end: no content pays that much.
constexpr int64_t kCountCeiling = std::numeric_limits<int64_t>::max() / 4;
// The midnight roll-over runs this long after the midnight at the latest (its timer's delay).
constexpr double kRollOverSeconds = 2.0 + 1.0;
constexpr double kSoftLockSeconds = 30.0;

int64_t LocalDay(int64_t unixMs) {
    Platform::Host* host = Platform::Host::Current();
    const Platform::CivilDateTime t = Platform::Civil::ToLocal(unixMs, host->Zone());
    return Platform::Civil::DaysFromCivil(t.year, t.month, t.day);
}

int64_t StoredLong(const Platform::PrefEntries& entries, std::string_view key) {
    const auto it = entries.find(std::string(key));
    if (it == entries.end()) return 0;
    const std::string* text = std::get_if<std::string>(&it->second);
    if (!text || text->empty()) return 0;
    try {
        return std::stoll(*text);
    } catch (...) {
        return 0;
    }
}

}  // namespace

GameView ReadGame() {
    GameView v;
    GameItemProxy* items = ProxyManager::GameItemProxy();
    BusinessProxy* business = ProxyManager::BusinessProxy();
    if (!items || !business || !UserProxy::UserData()) return v;
    v.ready = true;
    for (const SingleItemData& item : items->Data.singleItemDataList)
        v.items[static_cast<int32_t>(item.gameItemType)] = item.count;
    v.playerLevel = UserProxy::UserLevel();
    v.companyLevel = business->Data.companyData.level;
    for (const auto& [id, building] : business->Data.BuildingDataDictionary)
        if (building.isUnlock) v.buildingLevels[id] = building.level;
    if (MainMissionProxy* main = ProxyManager::MainMissionProxy())
        for (const MainMissionGroupData& g : main->Data.MainMissionGroupDatas) {
            if (g.isClaimed) v.claimed.insert(fmt::format("main group {}", g.groupID));
            for (const MainMissionData& m : g.MainMissionDatas)
                if (m.isClaimed) v.claimed.insert(fmt::format("main {}", m.id));
        }
    if (DailyMissionProxy* daily = ProxyManager::DailyMissionProxy()) {
        for (const DailyMissionData& m : daily->Data.DailyMissionDatas)
            if (m.isClaimed) v.claimed.insert(fmt::format("daily {}", m.id));
        for (const DailyMissionProgressNodeData& n : daily->Data.DailyMissionProgressNodes)
            if (n.IsClaim) v.claimed.insert(fmt::format("daily points {}", n.Id));
    }
    if (SevenDayActivityMissionProxy* seven = ProxyManager::SevenDayActivityMissionProxy()) {
        for (const auto& [day, missions] : seven->Data.SevenDayActivityMissionDatas)
            for (const SevenDayActivityMissionData& m : missions)
                if (m.isClaimed) v.claimed.insert(fmt::format("seven-day {}", m.id));
        for (const SevenDayActivityProgressNodeData& n : seven->Data.SevenDayActivityProgressNodes)
            if (n.IsClaim) v.claimed.insert(fmt::format("seven-day points {}", n.Id));
    }
    return v;
}

Checks::Checks(std::vector<std::string> known) : _known(std::move(known)) {
    _logToken = Platform::EngineLog::Subscribe([this](Platform::LogLevel level, std::string_view text) {
        if (!_logWatched || level != Platform::LogLevel::Error) return;
        for (const std::string& k : _known)
            if (text.find(k) != std::string_view::npos) {
                ++_knownSeen[k];
                return;
            }
        _errors.emplace_back(text);
    });
}

Checks::~Checks() { Platform::EngineLog::Unsubscribe(_logToken); }

void Checks::OnNextDay(const CustomEventArgs*) {
    Platform::Host* host = Platform::Host::Current();
    const int64_t today = LocalDay(host->NowUnixMs());
    if (today == _rolledDay && _rollOverFault.empty())
        _rollOverFault = fmt::format("the day roll-over ran twice for local day {}", today);
    _rolledDay = today;
    ++_rollOvers;
}

void Checks::BeginSession(const Platform::PrefEntries& loaded, bool afterKill) {
    _logWatched = true;
    _handed.clear();
    _hooked = nullptr;
    _loaded = Platform::StoreFormat::Encode(loaded);
    _loginCount = StoredLong(loaded, Constant::Setting::KEY_LOGIN_Num);
    _sessionStartMs = Platform::Host::Current()->NowUnixMs() / 1000 * 1000;
    _lastLiveTime = Platform::Host::Current()->Time().time;
    // After a kill the game knows only what the disk kept: a roll-over lost with the rest of
    // the session is run again, rightly.
    // After a kill the changes of the last moments may be gone with their rewards: levels and
    // claims are compared from the state the disk kept (the store check covers the rest).
    if (afterKill) _hasLast = false;
    if (afterKill && _rolledDay >= 0) {
        const int64_t seen = std::max(StoredLong(loaded, Constant::Setting::KEY_LOGIN_TIME),
                                      StoredLong(loaded, Constant::Setting::KEY_LOING_OUT_TIME));
        _rolledDay = seen > 0 ? std::min(_rolledDay, LocalDay(seen * 1000)) : -1;
    }
    EventManager::AddListener(Constant::Event::NextDayCome, EventManager::EventDelegate::Bind(this, &Checks::OnNextDay));
}

void Checks::EndOfFrame(bool quitting) {
    Platform::PreferenceStore* store = GameEntry::Preferences;
    if (!store) return;
    if (store != _hooked) {
        // Every state handed over from now on is recorded as its bytes; for the ones handed over
        // before the hook was in place (the boot's first frame) the state at this frame's end
        // stands in.
        if (store->StatesHandedOver() != 0)
            _handed.insert(std::hash<std::string>{}(Platform::StoreFormat::Encode(store->Entries())));
        store->SetHandOverHook([this](const std::string& bytes) { _handed.insert(std::hash<std::string>{}(bytes)); });
        _hooked = store;
    }
    // The quit's frame is the last: what the game holds then must be what the next start finds.
    if (quitting) _lastSeen = Platform::StoreFormat::Encode(store->Entries());
}

std::string Checks::RollOverFault(int64_t nowMs) {
    if (!_rollOverFault.empty()) return _rollOverFault;
    // The login's roll-over: the stored count of days logged in went up by one.
    if (Platform::PreferenceStore* store = GameEntry::Preferences) {
        const int64_t count = StoredLong(store->Entries(), Constant::Setting::KEY_LOGIN_Num);
        if (count > _loginCount) {
            const int64_t today = LocalDay(nowMs);
            if (count > _loginCount + 1 || today == _rolledDay)
                return fmt::format("the login's day roll-over ran twice for local day {} (days logged in {} -> {})",
                                   today, _loginCount, count);
            _rolledDay = today;
            _loginCount = count;
            ++_rollOvers;
        }
    }
    // Until the game has logged in this session, its day is not begun.
    const Platform::PreferenceStore* store = GameEntry::Preferences;
    if (_rolledDay < 0 || !store || StoredLong(store->Entries(), Constant::Setting::KEY_LOGIN_TIME) * 1000 < _sessionStartMs)
        return {};
    const int64_t day = LocalDay(nowMs);
    if (day > _rolledDay && LocalDay(nowMs - static_cast<int64_t>(kRollOverSeconds * 1000)) == day)
        return fmt::format("no day roll-over ran for local day {} (the last ran for day {}; days logged in {}, last login "
                           "{}, last logout {})",
                           day, _rolledDay, StoredLong(store->Entries(), Constant::Setting::KEY_LOGIN_Num),
                           StoredLong(store->Entries(), Constant::Setting::KEY_LOGIN_TIME),
                           StoredLong(store->Entries(), Constant::Setting::KEY_LOING_OUT_TIME));
    return {};
}

std::string Checks::Step(UiDriver& driver, const GameView& view, bool clickable, bool changed) {
    if (!_errors.empty()) return "an error line in the log: " + _errors.front();
    Platform::Host& host = driver.Host();
    const double now = host.Time().time;
    if (!view.ready) return {};
    for (const auto& [type, count] : view.items) {
        if (count < 0) return fmt::format("item {} is below zero: {}", type, count);
        if (count > kCountCeiling) return fmt::format("item {} has wrapped or is held at its end: {}", type, count);
    }
    if (clickable || changed) _lastLiveTime = now;
    if (now - _lastLiveTime > kSoftLockSeconds)
        return fmt::format("soft-lock: nothing to press and nothing changing for {:.0f} s", now - _lastLiveTime);
    if (std::string f = RollOverFault(host.NowUnixMs()); !f.empty()) return f;
    if (_hasLast) {
        if (view.playerLevel < _last.playerLevel)
            return fmt::format("the player level went down: {} -> {}", _last.playerLevel, view.playerLevel);
        if (view.companyLevel < _last.companyLevel)
            return fmt::format("the head office level went down: {} -> {}", _last.companyLevel, view.companyLevel);
        for (const auto& [id, level] : _last.buildingLevels) {
            const auto it = view.buildingLevels.find(id);
            if (it == view.buildingLevels.end() || it->second < level)
                return fmt::format("building {} lost its level {}", id, level);
        }
        // A reward once claimed stays claimed, or it could be claimed again; the daily ones
        // start over with each new day.
        const bool newDay = _rollOvers != _lastRollOvers;
        for (const std::string& key : _last.claimed)
            if (!view.claimed.count(key) && !(newDay && key.rfind("daily", 0) == 0))
                return "a claimed reward can be claimed again: " + key;
    }
    _last = view;
    _lastRollOvers = _rollOvers;
    _hasLast = true;
    return {};
}

std::string Checks::EndSession(bool killed, const Platform::PrefEntries& onDisk) {
    EventManager::RemoveListener(Constant::Event::NextDayCome,
                                 EventManager::EventDelegate::Bind(this, &Checks::OnNextDay));
    const std::string disk = Platform::StoreFormat::Encode(onDisk);
    if (!killed) {
        if (disk != _lastSeen) {
            const Platform::PrefEntries held = Platform::StoreFormat::Decode(_lastSeen).entries;
            std::string keys;
            for (const auto& [key, value] : held) {
                const auto it = onDisk.find(key);
                if (it == onDisk.end() || it->second != value) keys += " " + key;
            }
            for (const auto& [key, value] : onDisk)
                if (!held.count(key)) keys += " " + key + " (not held)";
            return "after a clean quit the next start does not find what the game held at the quit:" + keys;
        }
        return {};
    }
    _logWatched = false;
    _errors.clear();
    if (disk == _loaded) return {};
    if (_handed.count(std::hash<std::string>{}(disk))) return {};
    return "after a kill the next start finds a state the game never handed to its writer";
}

}  // namespace QXGame::Bot
