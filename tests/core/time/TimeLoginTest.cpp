// Login, logout and the day roll-over on the game clock, driven frame by frame on a Host with
// an injected device clock and zone. The app shell's part (logout at pause, re-arm one frame
// after resume) is played by a small stand-in so the whole path runs as in the game.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/framework/GameEntry.h"
#include "core/data/ProxyManager.h"
#include "core/time/TimeHelper.h"
#include "core/time/TimeManager.h"
#include "core/time/TimeUtils.h"
#include "core/tools/YieldHelper.h"
#include "core/framework/EventManager.h"
#include "platform/kernel/Clock.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SettingsStore.h"
#include "progression/UnifyMissionManager.h"
#include "support/HostFixture.h"
#include "tables/Constant.h"

namespace QXGame {
namespace {

namespace Civil = Platform::Civil;
using Key = Constant::Setting;

Testing::EventLog* gLog = nullptr;

struct DayCounterModel : BaseModel {
    int32_t days = 0;
    static auto JsonFields() { return std::make_tuple(JSON_FIELD(DayCounterModel, days)); }
};

// Stands for every proxy: records its new-day hook.
class DayCounterProxy : public BaseProxy<DayCounterModel> {
public:
    explicit DayCounterProxy(std::string key) : BaseProxy(std::move(key)) {}
    void ClearDataInNewDay() override {
        if (gLog) gLog->Add("clear");
    }
};

// ---- zones ----
std::shared_ptr<Platform::IZoneProvider> Utc() { return std::make_shared<Platform::FixedZone>(0); }
std::shared_ptr<Platform::IZoneProvider> Plus8() { return std::make_shared<Platform::FixedZone>(480); }
// Central European: summer time from 2025-03-30 01:00 UTC (local 02:00 -> 03:00), a 23-hour day.
constexpr int64_t kSpringForwardUtcMs = 1743296400000;
std::shared_ptr<Platform::IZoneProvider> CetWithSummerTime() {
    return std::make_shared<Platform::ScheduledZone>(
        60, std::vector<Platform::ZoneTransition>{{kSpringForwardUtcMs, 120}});
}

int64_t LocalMs(const char* text, const Platform::IZoneProvider& zone) {
    Platform::CivilDateTime t;
    EXPECT_EQ(std::sscanf(text, "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second), 6)
        << text;
    return Civil::LocalToUnixMs(t, zone);
}
int64_t LocalS(const char* text, const Platform::IZoneProvider& zone) { return LocalMs(text, zone) / 1000; }

std::string LocalText(int64_t utcMs, const Platform::IZoneProvider& zone, bool withYear = true) {
    const Platform::CivilDateTime t = Civil::ToLocal(utcMs, zone);
    if (!withYear) return fmt::format("{:02}-{:02} {:02}:{:02}:{:02}", t.month, t.day, t.hour, t.minute, t.second);
    return fmt::format("{}-{:02}-{:02} {:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// ---- what happens after the login, in order ----
struct Step {
    enum Kind { Run, Background, ShiftDeviceClock } kind;
    double seconds;
};
Step Run(double s) { return {Step::Run, s}; }
Step Background(double s) { return {Step::Background, s}; }
Step ShiftDeviceClock(double s) { return {Step::ShiftDeviceClock, s}; }

struct LoginCase {
    const char* name;
    std::shared_ptr<Platform::IZoneProvider> (*zone)();
    const char* launch;           // device clock at launch, local
    const char* storedLogout;     // "KEY_LOING_OUT_TIME" from the last run, local; nullptr: first run
    int64_t storedLoginNum;       // "KEY_LOGIN_NUM" from the last run (0: none)
    const char* storedWeekFirst;  // "KEY_LOGIN_Week_First" from the last run, local; nullptr: none
    std::vector<Step> steps;
    // "clear" proxy new-day hook, "daily-login" mission report, "NextDayCome@<local clock>",
    // "week?"/"week=" read/write of the login week, "logout=" logout stored, "popups" new-day popups
    const char* log;
    int64_t loginNum;
    int64_t offlineSecond;
    const char* weekFirst;  // local
    const char* firstDay;   // local
    const char* nextDay;    // the midnight the armed timer waits for at the end, local
    const char* storedLogin = nullptr;  // "KEY_LOGIN_TIME" from the last run, local; nullptr: none
};

void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.name; }

const LoginCase kLoginCases[] = {
    {"FirstRun", Utc, "2025-01-01 10:00:00", nullptr, 0, nullptr, {},
     "clear daily-login week? week= week?", 1, 0,
     "2025-01-01 10:00:00", "2025-01-01 10:00:00", "2025-01-02 00:00:00"},
    {"SameLocalDay", Utc, "2025-01-01 15:00:00", "2025-01-01 10:00:00", 3, "2024-12-30 09:00:00", {},
     "week?", 3, 18000,
     "2024-12-30 09:00:00", "2024-12-30 09:00:00", "2025-01-02 00:00:00"},
    // UTC+8: both times fall on the same UTC day; only the local date tells them apart.
    {"LogoutAt2359LoginAt0001", Plus8, "2025-01-02 00:01:00", "2025-01-01 23:59:00", 3, "2024-12-30 09:00:00", {},
     "clear daily-login week? week?", 4, 120,
     "2024-12-30 09:00:00", "2024-12-30 09:00:00", "2025-01-03 00:00:00"},
    // The last run ended without a pause or quit (a crash): its login is the last sight.
    {"CrashedOnTheFirstDay", Utc, "2025-01-01 15:00:00", nullptr, 1, "2025-01-01 10:00:00", {},
     "week?", 1, 18000,
     "2025-01-01 10:00:00", "2025-01-01 10:00:00", "2025-01-02 00:00:00", "2025-01-01 10:00:00"},
    {"CrashedAfterTodaysLogin", Utc, "2025-01-01 09:00:00", "2024-12-31 20:00:00", 3, "2024-12-30 09:00:00", {},
     "week?", 3, 3600,
     "2024-12-30 09:00:00", "2024-12-30 09:00:00", "2025-01-02 00:00:00", "2025-01-01 08:00:00"},
    {"CrashedYesterday", Utc, "2025-01-01 10:00:00", nullptr, 3, "2024-12-30 09:00:00", {},
     "clear daily-login week? week?", 4, 43200,
     "2024-12-30 09:00:00", "2024-12-30 09:00:00", "2025-01-02 00:00:00", "2024-12-31 22:00:00"},
    // The logout lies a day ahead: the device clock was set back since.
    {"DeviceClockSetBack", Utc, "2025-01-01 10:00:00", "2025-01-02 09:00:00", 3, "2024-12-30 09:00:00", {},
     "week?", 3, -82800,
     "2024-12-30 09:00:00", "2024-12-30 09:00:00", "2025-01-02 00:00:00"},
    {"MidnightWhileRunning", Plus8, "2025-01-01 23:58:00", "2025-01-01 20:00:00", 3, "2024-12-30 09:00:00",
     {Run(600)},
     "week? clear daily-login NextDayCome@01-02 00:00:02 week? popups", 3, 14280,
     "2024-12-30 09:00:00", "2024-12-30 09:00:00", "2025-01-03 00:00:00"},
    // The shell stores the logout at the pause; the roll-over comes with the first frame after
    // the resume and, the clock having caught up, only once.
    {"PausedAcrossMidnight", Plus8, "2025-01-01 23:40:00", "2025-01-01 20:00:00", 3, "2024-12-30 09:00:00",
     {Run(600), Background(2400), Run(3600)},
     "week? logout= clear daily-login NextDayCome@01-02 00:30:00 week? popups", 3, 13200,
     "2024-12-30 09:00:00", "2024-12-30 09:00:00", "2025-01-03 00:00:00"},
    // Real time passes midnight while away but the device (and so the game clock) says it is
    // still the old day: the day rolls over when the game clock gets there, once.
    {"DeviceClockSetBackWhileAway", Plus8, "2025-01-01 23:40:00", "2025-01-01 20:00:00", 3, "2024-12-30 09:00:00",
     {Run(600), ShiftDeviceClock(-3600), Background(2400), Run(3600)},
     "week? logout= clear daily-login NextDayCome@01-02 00:00:02 week? popups", 3, 13200,
     "2024-12-30 09:00:00", "2024-12-30 09:00:00", "2025-01-03 00:00:00"},
    // The week started 2024-12-25; it is over from local midnight 2025-01-01 on.
    {"WeekOverAtLogin", Plus8, "2025-01-01 00:00:30", "2024-12-31 22:00:00", 5, "2024-12-25 10:00:00", {},
     "clear daily-login week? week= week?", 6, 7230,
     "2025-01-01 00:00:30", "2025-01-01 00:00:30", "2025-01-02 00:00:00"},
    {"WeekOverAtMidnight", Plus8, "2024-12-31 23:59:30", "2024-12-30 22:00:00", 5, "2024-12-25 10:00:00",
     {Run(60)},
     "clear daily-login week? week? clear daily-login NextDayCome@01-01 00:00:02 week? week= popups", 6, 93570,
     "2025-01-01 00:00:02", "2024-12-25 10:00:00", "2025-01-02 00:00:00"},
    // Summer time starts in the night of the login: the local day is 23 hours long and the
    // roll-over still comes at local 00:00:02.
    {"DaylightSavingDay", CetWithSummerTime, "2025-03-30 00:30:00", "2025-03-29 21:00:00", 0, nullptr,
     {Run(84600)},
     "clear daily-login week? week= week? clear daily-login NextDayCome@03-31 00:00:02 week? popups", 1, 12600,
     "2025-03-30 00:30:00", "2025-03-30 00:30:00", "2025-04-01 00:00:00"},
};

class TimeLoginTest : public Testing::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        gLog = &log;
        prefs = std::make_unique<Platform::PreferenceStore>(fs, "/data");
        settings = std::make_unique<Platform::SettingsStore>(*prefs);
        GameEntry::Preferences = prefs.get();
        GameEntry::Setting = settings.get();
        TimeHelper::NextDayOpenUIHook = [this] { log.Add("popups"); };
        UnifyMissionManager::ReportObservers().AddListener(
            EventAction<const UnifyMissionReport&>::ListenerType::Make(
                ListenerOwner::Plain(this), "TimeLoginTest", [this](const UnifyMissionReport& r) {
                    log.Add(r.type == UnifyMissionType::DailyLogin && r.num == 1 && !r.datas
                                ? std::string("daily-login")
                                : fmt::format("mission:{}:{}", static_cast<int32_t>(r.type), r.num));
                }));
    }

    void TearDown() override {
        HostFixture::TearDown();
        UnifyMissionManager::ReportObservers().RemoveAllListeners();
        EventManager::Dispose();
        TimeHelper::NextDayOpenUIHook = nullptr;
        GameEntry::Setting = nullptr;
        GameEntry::Preferences = nullptr;
        gLog = nullptr;
    }

    // A new Host for a run in this zone, launched at this device time; what the last run
    // stored goes into the settings first.
    void Launch(std::shared_ptr<Platform::IZoneProvider> zone, int64_t launchMs) {
        Platform::HostOptions options = Testing::TestHostOptions(7, launchMs);
        options.zone = std::move(zone);
        Recreate(std::move(options));
        InstallShellStandIn();
    }

    // Everything the boot does up to the login, without letting time pass: the proxies, the
    // clock, then the recording hooks (so only the login and what follows are recorded).
    void BootAndLogin(const std::function<void()>& beforeLogin = {}) {
        ProxyManager* proxies = ProxyManager::Instance();
        proxies->ProxyInitDataList = {ProxyInitData::Of<DayCounterProxy>()};
        bool ready = false;
        proxies->InitProxy([&] { ready = true; });
        for (int i = 0; i < 10 && !ready; ++i) GetHost().Step(0.0f);
        ASSERT_TRUE(ready);
        TimeManager::Instance()->Initial_Async();
        ASSERT_TRUE(TimeManager::Init);
        ASSERT_EQ(TimeManager::NowTimeStampMillis(), GetHost().NowUnixMs());

        settings->SetCheckSettingNameIsCorrectAction([this](std::string_view name, bool isWrite) {
            if (name == Key::KEY_LOGIN_Week_First) log.Add(isWrite ? "week=" : "week?");
            if (name == Key::KEY_LOING_OUT_TIME && isWrite) log.Add("logout=");
        });
        EventManager::AddListener(Constant::Event::NextDayCome,
                                  EventManager::EventDelegate::Make(ListenerOwner::Plain(this), "NextDayCome",
                                                                    [this](const CustomEventArgs* args) {
                                                                        EXPECT_EQ(args, nullptr);
                                                                        log.Add("NextDayCome@" + LocalText(
                                                                            TimeManager::NowTimeStampMillis(),
                                                                            GetHost().Zone(), false));
                                                                    }));
        if (beforeLogin) beforeLogin();
        TimeHelper::Login();
    }

    // What the app shell does: store the logout at pause and quit; one frame step after a
    // resume, re-arm the next-day timer.
    void InstallShellStandIn() {
        GetHost().Lifecycle().AddPauseListener([](bool paused) {
            if (paused) {
                TimeHelper::LoginOut();
                return;
            }
            if (TimeManager::Init) YieldHelper::CallAfterTwoFrames([] { TimeManager::RefreshNowTimeStamp(-1); });
        });
        GetHost().Lifecycle().AddQuitListener([] { TimeHelper::LoginOut(); });
    }

    // Quarter-second frames keep the clock on whole milliseconds.
    void RunFor(double seconds) {
        for (double done = 0; done < seconds; done += 0.25) GetHost().Step(0.25f);
    }

    int64_t StoredLong(std::string_view key) const {
        const std::string text = settings->GetString(key, "");
        return text.empty() ? -1 : std::stoll(text);
    }

    Testing::EventLog log;
    std::shared_ptr<Platform::MemoryFileSystem> fs = std::make_shared<Platform::MemoryFileSystem>();
    std::unique_ptr<Platform::PreferenceStore> prefs;
    std::unique_ptr<Platform::SettingsStore> settings;
};

class TimeLoginScenarioTest : public TimeLoginTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(TimeLoginScenarioTest, LoginAndRollOver) {
    const LoginCase& c = GetParam();
    const std::shared_ptr<Platform::IZoneProvider> zone = c.zone();
    Launch(zone, LocalMs(c.launch, *zone));
    if (c.storedLogout) settings->SetString(Key::KEY_LOING_OUT_TIME, std::to_string(LocalS(c.storedLogout, *zone)));
    if (c.storedLogin) settings->SetString(Key::KEY_LOGIN_TIME, std::to_string(LocalS(c.storedLogin, *zone)));
    if (c.storedLoginNum) settings->SetString(Key::KEY_LOGIN_Num, std::to_string(c.storedLoginNum));
    if (c.storedWeekFirst)
        settings->SetString(Key::KEY_LOGIN_Week_First, std::to_string(LocalS(c.storedWeekFirst, *zone)));

    BootAndLogin();
    EXPECT_EQ(StoredLong(Key::KEY_LOGIN_TIME), LocalS(c.launch, *zone));
    EXPECT_EQ(TimeHelper::OfflineSecond, c.offlineSecond);
    EXPECT_EQ(TimeManager::OfflineSeconds(), c.offlineSecond);

    for (const Step& step : c.steps) {
        switch (step.kind) {
            case Step::Run: RunFor(step.seconds); break;
            case Step::Background: BackgroundFor(step.seconds); break;
            case Step::ShiftDeviceClock:
                GetHost().DefaultClock()->Shift(static_cast<int64_t>(step.seconds * 1000));
                break;
        }
    }

    EXPECT_EQ(log.Joined(), c.log);
    EXPECT_EQ(StoredLong(Key::KEY_LOGIN_Num), c.loginNum);
    EXPECT_EQ(LocalText(StoredLong(Key::KEY_LOGIN_Week_First) * 1000, *zone), c.weekFirst);
    EXPECT_EQ(LocalText(StoredLong(Key::KEY_LOGIN_Day_FIRST) * 1000, *zone), c.firstDay);
    EXPECT_EQ(LocalText(TimeUtils::NextDayTimeStamp * 1000, *zone), c.nextDay);
    // Exactly one timer waits for that midnight, 2 s past it.
    ASSERT_TRUE(GetTimers().IsPending(TimeHelper::NextDayTimer));
    const double untilMidnight =
        static_cast<double>(TimeUtils::NextDayTimeStamp * 1000 - TimeManager::NowTimeStampMillis()) / 1000.0;
    EXPECT_NEAR(GetTimers().RemainingSeconds(TimeHelper::NextDayTimer), untilMidnight + 2.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, TimeLoginScenarioTest, ::testing::ValuesIn(kLoginCases),
                         [](const ::testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

TEST_F(TimeLoginTest, OnlineTimeCountsRealMinutesAndRestartsAtTheRollOver) {
    const auto zone = Utc();
    Launch(zone, LocalMs("2025-01-01 23:57:30", *zone));
    settings->SetString(Key::KEY_LOING_OUT_TIME, std::to_string(LocalS("2025-01-01 20:00:00", *zone)));
    settings->SetInt(Key::KEY_ONLINE_TIME, 900);
    BootAndLogin();
    EXPECT_EQ(TimeHelper::OnlineTime(), 900);  // same day: it goes on counting

    GetHost().Time().timeScale = 0.0f;  // game speed plays no part
    RunFor(121);
    EXPECT_EQ(TimeHelper::OnlineTime(), 1020);
    RunFor(60);  // 00:00:02 clears it, the tick at 180 s counts anew
    EXPECT_EQ(TimeHelper::OnlineTime(), 60);
    EXPECT_EQ(settings->GetInt(Key::KEY_ONLINE_TIME, -1), 60);
}

TEST_F(TimeLoginTest, ALoginCalledTwiceKeepsOneOnlineCountAndOneMidnightTimer) {
    const auto zone = Utc();
    Launch(zone, LocalMs("2025-01-01 10:00:00", *zone));
    BootAndLogin();
    const int timers = GetTimers().Count();
    TimeHelper::Login();
    EXPECT_EQ(GetTimers().Count(), timers);
    RunFor(60);
    EXPECT_EQ(TimeHelper::OnlineTime(), 60);
}

TEST_F(TimeLoginTest, FirstDayIsTheLocalDayOfTheFirstLogin) {
    const auto zone = Plus8();
    Launch(zone, LocalMs("2025-01-01 23:59:00", *zone));
    TimeManager::Instance()->Initial_Async();
    EXPECT_FALSE(TimeHelper::IsNotFirstDay());  // nothing stored yet: the device's today
    BootAndLogin();
    EXPECT_FALSE(TimeHelper::IsNotFirstDay());
    EXPECT_EQ(TimeHelper::LoginTime(), LocalS("2025-01-01 23:59:00", *zone));
    RunFor(70);
    EXPECT_TRUE(TimeHelper::IsNotFirstDay());
    TimeHelper::LoginOut();
    EXPECT_EQ(TimeHelper::LoginTimeStamp(), TimeHelper::NowTimeStampS());
}

TEST_F(TimeLoginTest, QuitStoresTheLogoutTime) {
    const auto zone = Utc();
    Launch(zone, LocalMs("2025-01-01 10:00:00", *zone));
    BootAndLogin();
    RunFor(30);
    GetHost().Lifecycle().InjectQuit();
    GetHost().Step(0.25f);
    EXPECT_EQ(TimeHelper::LoginTimeStamp(), LocalS("2025-01-01 10:00:30", *zone));
}

// A pause or quit before the clock has started (the splash page, the first frames) stores no
// logout, and a logout is never lowered: either would make the next start on the same day a new
// day with hours away.
TEST_F(TimeLoginTest, TheLogoutTimeIsStoredOnceTheClockRunsAndNeverLowered) {
    const auto zone = Utc();
    const int64_t lastRun = LocalS("2025-01-01 10:00:00", *zone);
    Launch(zone, LocalMs("2025-01-01 15:00:00", *zone));
    settings->SetString(Key::KEY_LOING_OUT_TIME, std::to_string(lastRun));
    settings->SetString(Key::KEY_LOGIN_Week_First, std::to_string(lastRun));
    ASSERT_FALSE(TimeManager::Init);
    GetHost().Lifecycle().InjectPause(5.0);
    GetHost().Step(0.25f);
    GetHost().Lifecycle().InjectResume();
    GetHost().Step(0.25f);
    GetHost().Lifecycle().InjectQuit();
    GetHost().Step(0.25f);
    EXPECT_EQ(StoredLong(Key::KEY_LOING_OUT_TIME), lastRun);

    BootAndLogin();
    EXPECT_EQ(log.Joined(), "week?");  // the same day: no second roll-over
    EXPECT_EQ(TimeHelper::OfflineSecond, TimeHelper::NowTimeStampS() - lastRun);

    // A stored logout ahead of the clock (the device clock was set back) stays.
    const int64_t ahead = TimeHelper::NowTimeStampS() + 7200;
    settings->SetString(Key::KEY_LOING_OUT_TIME, std::to_string(ahead));
    GetHost().Lifecycle().InjectPause(5.0);
    GetHost().Step(0.25f);
    EXPECT_EQ(StoredLong(Key::KEY_LOING_OUT_TIME), ahead);
}

// The app went to the background during the boot of a new day, after the clock had started and
// before the login: that pause used to store a logout of today, and the login then saw no new day.
TEST_F(TimeLoginTest, APauseBeforeTheLoginStoresNoLogoutAndTheNewDayStillBegins) {
    const auto zone = Utc();
    const int64_t lastRun = LocalS("2025-01-01 20:00:00", *zone);
    Launch(zone, LocalMs("2025-01-02 08:00:00", *zone));
    settings->SetString(Key::KEY_LOING_OUT_TIME, std::to_string(lastRun));
    settings->SetString(Key::KEY_LOGIN_Num, "1");
    BootAndLogin([&] {
        ASSERT_TRUE(TimeManager::Init);
        BackgroundFor(600.0);
        EXPECT_EQ(StoredLong(Key::KEY_LOING_OUT_TIME), lastRun);
    });
    EXPECT_EQ(StoredLong(Key::KEY_LOGIN_Num), 2);
    EXPECT_NE(log.Joined().find("daily-login"), std::string::npos) << log.Joined();
    EXPECT_EQ(TimeHelper::OfflineSecond, TimeHelper::NowTimeStampS() - lastRun);
    // Once logged in, a pause stores its logout as before.
    BackgroundFor(60.0);
    EXPECT_EQ(StoredLong(Key::KEY_LOING_OUT_TIME), TimeHelper::NowTimeStampS() - 60);
}

// The boot is away in the background across midnight, before the login: the resume used to arm
// the midnight timer and roll the day over there, and the login rolled it over a second time.
TEST_F(TimeLoginTest, APauseBeforeTheLoginAcrossMidnightRollsTheDayOverOnce) {
    const auto zone = Utc();
    const int64_t lastRun = LocalS("2025-01-01 20:00:00", *zone);
    Launch(zone, LocalMs("2025-01-01 23:40:00", *zone));
    settings->SetString(Key::KEY_LOING_OUT_TIME, std::to_string(lastRun));
    settings->SetString(Key::KEY_LOGIN_Num, "1");
    BootAndLogin([&] {
        BackgroundFor(600.0);  // 23:50
        StepFrames(3);         // the resume's clock refresh
        BackgroundFor(1200.0);  // past midnight
        StepFrames(3);
    });
    RunFor(5.0);
    EXPECT_EQ(StoredLong(Key::KEY_LOGIN_Num), 2);
    EXPECT_EQ(log.Joined(), "clear daily-login week? week= week?") << "one roll-over, at the login";
}

// Offline seconds from stored times anywhere in the int64 range hold at its ends.
TEST_F(TimeLoginTest, OfflineSecondsFromAnEditedSaveHoldAtTheInt64Ends) {
    const auto zone = Utc();
    const struct {
        const char* storedLogout;
        int64_t offline;  // 0: the launch time itself
    } cases[] = {
        {"-9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-1", 0},
        {"9223372036854775807", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedLogout);
        settings->RemoveAllSettings();
        Launch(zone, LocalMs("2025-01-01 10:00:00", *zone));
        settings->SetString(Key::KEY_LOING_OUT_TIME, c.storedLogout);
        BootAndLogin();
        const int64_t now = TimeHelper::NowTimeStampS();
        const int64_t expected = c.offline ? c.offline : now - std::stoll(c.storedLogout);
        EXPECT_EQ(TimeHelper::OfflineSecond, expected);
        EventManager::Dispose();
    }
}

// The developer tools move the clock; a jump onto or past the awaited midnight rolls the day
// over at once, also when it lands within the very second of midnight.
TEST_F(TimeLoginTest, RefreshingTheClockPastTheAwaitedMidnightRollsOverAtOnce) {
    struct Case {
        const char* to;
        int rollOvers;
    };
    const Case cases[] = {
        {"2025-01-01 23:59:59", 0},
        {"2025-01-02 00:00:00", 1},
        {"2025-01-05 12:00:00", 1},  // several midnights: still one roll-over
    };
    const auto zone = Plus8();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        Launch(zone, LocalMs("2025-01-01 12:00:00", *zone));
        BootAndLogin();
        log.Clear();
        TimeManager::RefreshNowTimeStamp(LocalMs(c.to, *zone) + 500);
        int seen = 0;
        for (const std::string& e : log.events) seen += e.rfind("NextDayCome@", 0) == 0;
        EXPECT_EQ(seen, c.rollOvers) << log.Joined();
        EXPECT_GT(TimeUtils::NextDayTimeStamp * 1000, TimeManager::NowTimeStampMillis());
        EventManager::Dispose();
    }
}

// A quit in the seconds between midnight and the roll-over (its timer fires 2 s past): the logout
// used to be stored as a time of the new day, so the next login saw the same day and that day
// never rolled over. The player was last seen on the old day.
TEST_F(TimeLoginTest, AQuitJustPastMidnightBeforeTheRollOverLeavesTheNewDayToTheNextLogin) {
    const auto zone = Utc();
    Launch(zone, LocalMs("2025-01-01 23:59:00", *zone));
    settings->SetString(Key::KEY_LOING_OUT_TIME, std::to_string(LocalS("2025-01-01 20:00:00", *zone)));
    settings->SetString(Key::KEY_LOGIN_Num, "1");
    settings->SetString(Key::KEY_LOGIN_Week_First, std::to_string(LocalS("2024-12-30 09:00:00", *zone)));
    BootAndLogin();
    RunFor(61.0);  // 00:00:01
    ASSERT_EQ(log.Joined(), "week?") << "no roll-over yet";
    GetHost().Lifecycle().InjectQuit();
    GetHost().Step(0.25f);
    EXPECT_EQ(StoredLong(Key::KEY_LOING_OUT_TIME), LocalS("2025-01-01 23:59:59", *zone));

    EventManager::Dispose();
    log.Clear();
    Launch(zone, LocalMs("2025-01-02 00:21:00", *zone));
    BootAndLogin();
    EXPECT_EQ(StoredLong(Key::KEY_LOGIN_Num), 2);
    EXPECT_EQ(log.Joined(), "clear daily-login week? week?") << "the new day begins at the login";

    // A quit after the roll-over stores the time as it is.
    RunFor(10.0);
    GetHost().Lifecycle().InjectQuit();
    GetHost().Step(0.25f);
    EXPECT_EQ(StoredLong(Key::KEY_LOING_OUT_TIME), LocalS("2025-01-02 00:21:10", *zone));
}

TEST_F(TimeLoginTest, TheDayTimersGoWithTheRun) {
    const auto zone = Utc();
    Launch(zone, LocalMs("2025-01-01 10:00:00", *zone));
    BootAndLogin();
    ASSERT_TRUE(TimeHelper::NextDayTimer);
    Recreate(Testing::TestHostOptions());
    EXPECT_FALSE(TimeManager::Init);
    EXPECT_FALSE(TimeHelper::NextDayTimer);
    EXPECT_FALSE(TimeHelper::OnlineTimer);
    EXPECT_EQ(TimeUtils::NextDayTimeStamp, 0);
    EXPECT_EQ(TimeHelper::OfflineSecond, 0);
}

}  // namespace
}  // namespace QXGame
