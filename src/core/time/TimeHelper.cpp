#include "core/time/TimeHelper.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

#include "core/tools/CUtility.h"
#include "platform/framework/GameEntry.h"
#include "core/data/ProxyManager.h"
#include "core/time/TimeManager.h"
#include "core/time/TimeUtils.h"
#include "core/framework/EventManager.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/storage/SettingsStore.h"
#include "progression/UnifyMissionManager.h"
#include "tables/Constant.h"

namespace QXGame {

namespace {

using Key = Constant::Setting;

Platform::Timers* HostTimers() {
    Platform::Host* host = Platform::Host::Current();
    if (!host) {
        Platform::EngineLog::Error("TimeHelper: no host to run its timers on");
        return nullptr;
    }
    return &host->Timers();
}

// A stored time in seconds; nullopt when none (or no readable one) is stored.
std::optional<int64_t> StoredSeconds(std::string_view key) {
    constexpr int64_t kNone = std::numeric_limits<int64_t>::min();
    const int64_t value = CUtility::GetLong(key, kNone);
    return value == kNone ? std::nullopt : std::optional<int64_t>(value);
}

// When the player was last seen: the stored logout, and at least the stored login, since a run
// that ended without a pause or quit (a crash) stored no logout.
std::optional<int64_t> LastSeen() {
    const std::optional<int64_t> logout = StoredSeconds(Key::KEY_LOING_OUT_TIME);
    const std::optional<int64_t> login = StoredSeconds(Key::KEY_LOGIN_TIME);
    if (logout && login) return std::max(*logout, *login);
    return logout ? logout : login;
}

// a - b held at the int64 ends (an edited save can hold any stored time).
int64_t SaturatingDifference(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// The clock's object carries the day timers, so they go with the run.
Platform::GameObjectRef TimerOwner() {
    TimeManager* manager = TimeManager::Instance();
    return manager ? manager->gameObjectRef() : Platform::GameObjectRef{};
}

}  // namespace

int64_t TimeHelper::NowTimeStamp() { return TimeManager::NowTimeStampMillis(); }

int64_t TimeHelper::NowTimeStampS() { return TimeManager::NowTimeStampSeconds(); }

int32_t TimeHelper::OnlineTime() {
    Platform::SettingsStore* store = GameEntry::Setting;
    return store ? store->GetInt(Key::KEY_ONLINE_TIME, 0) : 0;
}

void TimeHelper::SetOnlineTime(int32_t seconds) {
    if (Platform::SettingsStore* store = GameEntry::Setting) store->SetInt(Key::KEY_ONLINE_TIME, seconds);
}

int64_t TimeHelper::LoginTime() { return CUtility::GetLong(Key::KEY_LOGIN_TIME, 0); }

int64_t TimeHelper::LoginTimeStamp() { return CUtility::GetLong(Key::KEY_LOING_OUT_TIME, 0); }

bool TimeHelper::IsNotFirstDay() {
    const Platform::IZoneProvider& zone = TimeUtils::Zone();
    Platform::Host* host = Platform::Host::Current();
    const int64_t deviceMidnight = host ? Platform::Civil::LocalMidnightOf(host->NowUnixMs(), zone) : 0;
    const int64_t firstDay = CUtility::GetLong(Key::KEY_LOGIN_Day_FIRST, deviceMidnight / Platform::kMsPerSecond);
    return !Platform::Civil::SameLocalDay(TimeUtils::SecondsToMillis(firstDay), NowTimeStamp(), zone);
}

void TimeHelper::Login() {
    const int64_t now = NowTimeStampS();
    const std::optional<int64_t> lastSeen = LastSeen();
    // A last sight "in the future" means the device clock went back: no new day for that.
    if (!lastSeen || (!TimeUtils::IsSameDay(TimeUtils::GetDateTime(*lastSeen)) && *lastSeen < now)) {
        ClearData();
        CUtility::SetLong(Key::KEY_LOGIN_Num, CUtility::GetLong(Key::KEY_LOGIN_Num, 0) + 1);
        OnNextWeekCome();
    }
    CUtility::SetLong(Key::KEY_LOGIN_TIME, now);
    int64_t weekFirst = CUtility::GetLong(Key::KEY_LOGIN_Week_First, 0);
    if (weekFirst == 0) {
        weekFirst = now;
        CUtility::SetLong(Key::KEY_LOGIN_Week_First, weekFirst);
    }
    CUtility::SetLong(Key::KEY_LOGIN_Day_FIRST, weekFirst);

    LoggedIn = true;
    SetNextDayTimer();
    OfflineSecond = lastSeen ? SaturatingDifference(now, *lastSeen) : 0;

    Platform::Timers* timers = HostTimers();
    if (!timers) return;
    // One online-time count per run, however often the login is called.
    if (OnlineTimer) timers->Cancel(OnlineTimer);
    OnlineTimer = timers->Every(
        kOnlineTimeInterval, [] { SetOnlineTime(OnlineTime() + static_cast<int32_t>(kOnlineTimeInterval)); },
        TimerOwner());
}

void TimeHelper::LoginOut() {
    // Before the clock has started it reads 0, and a logout of 0 would make the next start on the
    // same day a new day with six hours away. A lower time than the stored one would do the same
    // in part: the last sight only moves forward.
    if (!TimeManager::Init || !LoggedIn) return;
    int64_t now = NowTimeStampS();
    if (now <= 0) return;
    // Past the midnight the timer waits for, before it fired (it fires a moment after): that day
    // has not begun for the game, so the player was last seen on the day before it, and the next
    // login begins it. Stored as the time it is, the next login would see no new day.
    const int64_t awaited = TimeUtils::NextDayTimeStamp;
    if (awaited >= 1 && now >= awaited) now = awaited - 1;
    const std::optional<int64_t> stored = StoredSeconds(Key::KEY_LOING_OUT_TIME);
    if (stored && now < *stored) return;
    CUtility::SetLong(Key::KEY_LOING_OUT_TIME, now);
}

void TimeHelper::SetNextDayTimer() {
    // The midnight timer is the logged-in run's: a resume during the boot re-arming it would roll
    // the day over once there and once more at the login.
    if (!LoggedIn) return;
    const int64_t previous = TimeUtils::NextDayTimeStamp;
    Platform::Timers* timers = HostTimers();
    if (timers && NextDayTimer) timers->Cancel(NextDayTimer);
    NextDayTimer = {};

    const int64_t next = TimeUtils::ConvertDateTimeLong(TimeUtils::GetNextDay(), true);
    TimeUtils::NextDayTimeStamp = next;
    const int64_t nowMs = NowTimeStamp();
    // The midnight the last timer waited for has come and no timer saw it (the app was away,
    // or this re-arm cancelled it): roll over now. "Reached", not "passed": a re-arm in the
    // very second of midnight must not drop that day.
    if (previous >= 1 && TimeUtils::SecondsToMillis(previous) <= nowMs) {
        OnNextDayCome();
        return;
    }
    if (!timers) return;
    const int64_t aheadMs = std::max<int64_t>(0, TimeUtils::SecondsToMillis(next) - nowMs);
    const double delay = static_cast<double>(aheadMs) / 1000.0 + kNextDayDelaySeconds;
    NextDayTimer = timers->After(delay, &TimeHelper::OnNextDayTimer, TimerOwner());
}

void TimeHelper::OnNextDayTimer() {
    NextDayTimer = {};
    // The timer counts real time; the clock may lag it (a device clock set back while the
    // app was away). Until the clock reaches that midnight it is the same day: wait again.
    const int64_t waitedFor = TimeUtils::NextDayTimeStamp;
    if (waitedFor >= 1 && NowTimeStamp() < TimeUtils::SecondsToMillis(waitedFor)) {
        SetNextDayTimer();
        return;
    }
    OnNextDayCome();
}

void TimeHelper::OnNextDayCome() {
    ClearData();
    EventManager::NotifyEvent(Constant::Event::NextDayCome);
    OnNextWeekCome();
    if (NextDayOpenUIHook) NextDayOpenUIHook();
    SetNextDayTimer();
}

void TimeHelper::ClearData() {
    TimeUtils::NextDayTimeStamp = 0;
    SetOnlineTime(0);
    if (ProxyManager* proxies = ProxyManager::InstanceIfAlive()) proxies->ClearDataInNewDay();
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::DailyLogin, 1);
}

void TimeHelper::OnNextWeekCome() {
    const int64_t weekFirst = CUtility::GetLong(Key::KEY_LOGIN_Week_First, 0);
    const int64_t now = NowTimeStampS();
    if (now >= TimeUtils::GetNextXDayTimeStamp(weekFirst, 7, true)) CUtility::SetLong(Key::KEY_LOGIN_Week_First, now);
}

void TimeHelper::ResetRunState() {
    OfflineSecond = 0;
    LoggedIn = false;
    NextDayTimer = {};
    OnlineTimer = {};
    TimeUtils::NextDayTimeStamp = 0;
}

}  // namespace QXGame
