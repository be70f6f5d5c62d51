#pragma once
// Login, logout, offline time and the day roll-over on the game clock (TimeManager).
//
//   TimeHelper::Login();     // once, when the main game starts (all proxies exist)
//   TimeHelper::LoginOut();  // the app shell, at every pause and at quit (a no-op until this
//                            // run has logged in)
//
// A new local day begins at the first login of that day and at every local midnight while the
// game runs. Then every proxy's new-day hook runs and one daily login is reported to the
// missions; at a midnight the event NextDayCome is raised as well, the login week is checked
// and the new-day popups get their turn. The midnight timer runs in real time and fires 2 s
// after the next local midnight, which is worked out from the device zone each time it is
// armed (a day around a daylight-saving change is not 86400 s long). A midnight that passed
// while no timer could fire is caught up by the next re-arm, with one roll-over however many
// midnights went by.
//
// Settings (decimal text through CUtility::GetLong/SetLong, except the int "KEY_ONLINE_TIME");
// nothing here flushes the store:
//   "KEY_LOING_OUT_TIME"    game clock (s) at the last pause or quit once the clock has started;
//                           never lowered
//   "KEY_LOGIN_TIME"        game clock (s) at the last login; the floor of the last sight, for a
//                           run that ended without a pause or quit
//   "KEY_LOGIN_NUM"         logins that began a new local day
//   "KEY_LOGIN_Week_First"  start of the login week (s), renewed once 7 local days have passed
//   "KEY_LOGIN_FIRST_DAY"   copy of "KEY_LOGIN_Week_First", written at every login
//   "KEY_ONLINE_TIME"       seconds played since the last day roll-over, in steps of 60
#include <cstdint>
#include <functional>

#include "platform/kernel/Timers.h"

namespace QXGame {

class TimeHelper {
public:
    static constexpr double kOnlineTimeInterval = 60.0;
    // The midnight timer fires this long after the local midnight.
    static constexpr double kNextDayDelaySeconds = 2.0;

    // Seconds from the last sight (the stored logout, at least the stored login) to this run's
    // login: 0 on the very first run, negative when the device clock was set back meanwhile,
    // held at the int64 ends.
    static inline int64_t OfflineSecond = 0;
    // The one-shot midnight timer, when armed.
    static inline Platform::TimerId NextDayTimer{};
    // The looped online-time timer, once logged in.
    static inline Platform::TimerId OnlineTimer{};
    // This run has logged in. Until then a pause or quit stores no logout (a logout of today
    // stored during the boot would hide from the login that a new day has begun) and no
    // midnight timer is armed (the login begins the day itself).
    static inline bool LoggedIn = false;

    // Where the popup queue plugs its new-day popups in (its NextDayOpenUI). A midnight
    // roll-over calls it after the week check; nothing is called while it is empty.
    static inline std::function<void()> NextDayOpenUIHook;

    // The game clock in milliseconds and seconds.
    static int64_t NowTimeStamp();
    static int64_t NowTimeStampS();

    // "KEY_ONLINE_TIME" (default 0).
    static int32_t OnlineTime();
    static void SetOnlineTime(int32_t seconds);
    // The stored "KEY_LOGIN_TIME" and "KEY_LOING_OUT_TIME" (default 0).
    static int64_t LoginTime();
    static int64_t LoginTimeStamp();
    // The local day of "KEY_LOGIN_FIRST_DAY" (default: the device's local midnight today) is not
    // the game clock's local day.
    static bool IsNotFirstDay();

    static void Login();
    static void LoginOut();

    // Arms the midnight timer for the next local midnight, or runs the roll-over at once when
    // the midnight the previous timer waited for has passed; nothing before the login.
    static void SetNextDayTimer();
    // The roll-over at midnight: clear the day, NextDayCome, week check, new-day popups, re-arm.
    static void OnNextDayCome();
    // A new day: reset NextDayTimeStamp and the online time, every proxy's new-day hook, one
    // daily login for the missions.
    static void ClearData();
    // Renews "KEY_LOGIN_Week_First" once the clock reaches local midnight of its date + 7 days.
    static void OnNextWeekCome();

    // Forgets this run's timers and offline time (the clock's owner calls it when it goes).
    static void ResetRunState();

private:
    static void OnNextDayTimer();
};

}  // namespace QXGame
