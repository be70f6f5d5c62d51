// The proxy manager: creation order and pacing, the version check, lookups and fan-outs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/ProxyTestFixture.h"
#include "anchors_live/LiveProxy.h"
#include "core/data/ProxyManager.h"
#include "core/data/UserProxy.h"
#include "tables/Constant.h"

namespace QXGame {
namespace {

using Testing::EventLog;

// Boots ProxyManager frame by frame and checks when proxies are made, when the version check runs
// and when the callback comes. All tests but the first replace the game's list with recording
// proxies before InitProxy, and StepFrames then moves the boot on. The manager builds the proxies
// itself, so a test cannot hand them a log; they reach it through this global pointer, which SetUp
// sets and TearDown clears.
EventLog* gLog = nullptr;

struct EmptyModel : BaseModel {
    int32_t value = 0;
    static auto JsonFields() { return std::make_tuple(JSON_FIELD(EmptyModel, value)); }
};

// A proxy that writes each hook into the test's log, named by its letter.
template <char Name>
class RecordingProxy : public BaseProxy<EmptyModel> {
public:
    // Logging in the constructor makes the entry mark the moment of construction, which the tests
    // tell apart from the later OnRegister.
    explicit RecordingProxy(std::string key) : BaseProxy(std::move(key)) { Log("make"); }
    void OnRegister() override { Log("register"); }
    void EnterGameSuccess() override { Log("enter"); }
    void ClearDataInNewDay() override { Log("newday"); }
    void RegisterForNewVersion() override { Log("newversion"); }
    // Counted instead of logged, because an entry for each frame would end up in the joined text
    // that other tests compare exactly.
    void OnUpdate() override { ++updates; }
    int updates = 0;

private:
    void Log(const char* what) {
        if (gLog) gLog->Add(std::string(what) + " " + Name);
    }
};
using ProxyA = RecordingProxy<'A'>;
using ProxyB = RecordingProxy<'B'>;
using ProxyC = RecordingProxy<'C'>;

class ProxyManagerTest : public Testing::ProxyTestFixture {
protected:
    void SetUp() override {
        ProxyTestFixture::SetUp();
        gLog = &log;
    }
    // The pointer is cleared before the base class disposes of the manager, so a hook that ran
    // during that clean-up would write nothing.
    void TearDown() override {
        gLog = nullptr;
        ProxyTestFixture::TearDown();
    }

    // Fills the list but starts nothing, so a test can still question a manager that has made no
    // proxy. The caller runs InitProxy itself.
    ProxyManager* TestManager() {
        ProxyManager* manager = ProxyManager::Instance();
        manager->ProxyInitDataList = {ProxyInitData::Of<ProxyA>(), ProxyInitData::Of<ProxyB>(),
                                      ProxyInitData::Of<ProxyC>()};
        return manager;
    }

    std::vector<std::string> Names(const ProxyManager& manager) {
        std::vector<std::string> names;
        for (AbstractBaseProxy* proxy : manager.Proxies()) names.push_back(proxy->ProxyName());
        return names;
    }

    EventLog log;
};

TEST_F(ProxyManagerTest, CreatesTheGamesFourteenOnePerFrameInOrder) {
    const std::vector<std::string> order = {
        std::string(Constant::Setting::GameItemProxy),
        std::string(Constant::Setting::UserProxy),
        std::string(Constant::Setting::MainMissionProxy),
        std::string(Constant::Setting::SevenDayActivityMissionProxy),
        std::string(Constant::Setting::DailyMissionProxy),
        std::string(Constant::Setting::UnifyFunctionUnlockProxy),
        std::string(Constant::Setting::AnchorProxy),
        std::string(Constant::Setting::BusinessProxy),
        std::string(Constant::Setting::DrawCardProxy),
        std::string(Constant::Setting::LiveProxy),
        std::string(Constant::Setting::InvestProxy),
        std::string(Constant::Setting::IAPProxy),
        std::string(Constant::Setting::ADProxy),
        std::string(Constant::Setting::TimeLimitActivityProxy),
    };
    ProxyManager* manager = ProxyManager::Instance();
    int callbacks = 0;
    std::string versionSeenByCallback;
    manager->InitProxy([&] {
        ++callbacks;
        // Read inside the callback, because a read after the boot could not tell whether the
        // version was stored before or after the callback ran.
        versionSeenByCallback = settings->GetString(ProxyManager::kApplicationVersionKey, "<none>");
    });

    // The first proxy is made inside the call, then one more each frame.
    for (size_t frame = 0; frame < order.size(); ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(manager->Proxies().size(), frame + 1);
        // In the last pass all fourteen proxies exist and the boot is still not over: it takes one
        // more frame to set IsInit and run the callback.
        EXPECT_FALSE(manager->IsInit());
        // LiveProxy is tenth in the list, so with nine made it is the next one, and both ways of
        // asking for it must still answer null.
        if (frame + 1 == 9) {
            EXPECT_EQ(manager->GetProxy<LiveProxy>(), nullptr);
            EXPECT_EQ(ProxyManager::LiveProxy(), nullptr);
        }
        EXPECT_EQ(callbacks, 0);
        StepFrames(1);
    }
    EXPECT_EQ(Names(*manager), order);
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(manager->IsInit());
    EXPECT_EQ(manager->CurrentProxyCount(), 14);
    EXPECT_NE(ProxyManager::LiveProxy(), nullptr);
    EXPECT_EQ(ProxyManager::UserProxy(), manager->GetProxy<UserProxy>());
    // The version check ran before the callback; a first install only stores the version.
    EXPECT_EQ(versionSeenByCallback, GetHost().Device().applicationVersion);

    // First run: every proxy made its model and wrote it through to the disk. Later
    // registrations may change earlier models with a throttled save (the live proxy hooks the
    // item store's free live power counter, the activity scheduler fills in every activity
    // group), so those are written first.
    manager->FlushPendingSaves();
    const std::string activities(Constant::Setting::TimeLimitActivityProxy);
    for (const std::string& key : order) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(manager->GetProxyByName(key)->FirstCreateData());
        EXPECT_EQ(StoredOnDisk(key), manager->GetProxyByName(key)->ProxyDataJson());
    }
    EXPECT_EQ(StoredOnDisk(activities), manager->GetProxyByName(activities)->ProxyDataJson());
    EXPECT_NE(StoredOnDisk(activities).find(R"("CurrentActivity":{"0":0,"1":0})"), std::string::npos);
    EXPECT_EQ(StoredOnDisk(std::string(Constant::Setting::UserProxy)),
              R"({"UserData":{"userName":null,"userLevel":1,"fans":100}})");

    // Frames well past the end of the boot, in which a callback that was run again would show.
    StepFrames(30);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(ProxyManagerTest, EachRegistrationFinishesBeforeTheNextProxyIsMade) {
    ProxyManager* manager = TestManager();
    manager->InitProxy([&] { log.Add("done"); });
    EXPECT_EQ(log.Joined(), "make A register A");
    StepFrames(1);
    EXPECT_EQ(log.Joined(), "make A register A make B register B");
    // C comes in the next frame and the callback in the one after that, so two frames would do and
    // the rest are slack.
    StepFrames(5);
    EXPECT_EQ(log.Joined(), "make A register A make B register B make C register C done");
}

// (stored version, running version, RegisterForNewVersion expected)
struct VersionCase {
    const char* stored;
    const char* running;
    bool newVersion;
};

TEST_F(ProxyManagerTest, VersionCheckRunsEveryNewVersionHookOnceBeforeTheCallback) {
    const VersionCase cases[] = {
        {"1.0", "1.1", true},
        {"1.1", "1.1", false},
        {nullptr, "1.1", false},  // first install
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "first install");
        // Each case needs a manager that has not booted. The disposed one goes at the end of the
        // frame, so a frame passes before the log is cleared and a new manager is made.
        ProxyManager::Dispose();
        StepFrames(1);
        log.Clear();
        // Without this the first-install case would find the 1.1 that the case before it stored.
        settings->RemoveAllSettings();
        if (c.stored) settings->SetString(ProxyManager::kApplicationVersionKey, c.stored);
        GetHost().Device().applicationVersion = c.running;

        TestManager()->InitProxy([&] { log.Add("done"); });
        StepFrames(5);
        const std::string made = "make A register A make B register B make C register C";
        // Comparing the whole text fixes both place and number: with 1.0 stored and 1.1 running,
        // the three hooks come once each, after C has registered and before the callback.
        EXPECT_EQ(log.Joined(), c.newVersion ? made + " newversion A newversion B newversion C done" : made + " done");
        // The running version ends up stored in all three cases, also in the two where no hook
        // ran.
        EXPECT_EQ(settings->GetString(ProxyManager::kApplicationVersionKey), c.running);
    }
}

TEST_F(ProxyManagerTest, FanOutsVisitEveryProxyInCreationOrder) {
    ProxyManager* manager = TestManager();
    // An empty callback is accepted, and the boot still makes all three proxies.
    manager->InitProxy({});
    StepFrames(5);
    log.Clear();
    manager->EnterGameSuccess();
    manager->ClearDataInNewDay();
    // Called directly, the fan-out reaches the hooks without a version comparison.
    manager->RegisterForNewVersion();
    EXPECT_EQ(log.Joined(), "enter A enter B enter C newday A newday B newday C newversion A newversion B newversion C");
}

TEST_F(ProxyManagerTest, UpdatesEveryProxyEveryFrameFromItsCreationOn) {
    ProxyManager* manager = TestManager();
    manager->InitProxy({});
    // A is made inside the call, B in the first frame's routines, after the frame's updates.
    StepFrames(1);
    EXPECT_EQ(manager->GetProxy<ProxyA>()->updates, 1);
    EXPECT_EQ(manager->GetProxy<ProxyB>()->updates, 0);
    StepFrames(3);
    // Frames two to four add three updates to A (1 + 3) and to B (0 + 3). C is made late in frame
    // two, so it only gets frames three and four.
    EXPECT_EQ(manager->GetProxy<ProxyA>()->updates, 4);
    EXPECT_EQ(manager->GetProxy<ProxyB>()->updates, 3);
    EXPECT_EQ(manager->GetProxy<ProxyC>()->updates, 2);
}

TEST_F(ProxyManagerTest, LookupsAnswerNullForWhatDoesNotExist) {
    EXPECT_EQ(ProxyManager::UserProxy(), nullptr);  // no manager at all
    ProxyManager* manager = TestManager();
    // The manager exists here but has made nothing yet, so being listed is not enough to be found.
    EXPECT_EQ(manager->GetProxy<ProxyA>(), nullptr);
    manager->InitProxy({});
    EXPECT_NE(manager->GetProxy<ProxyA>(), nullptr);
    // No frame has passed since InitProxy, so B is listed but not made, while UserProxy is not in
    // this list at all. Both answer null alike.
    EXPECT_EQ(manager->GetProxy<ProxyB>(), nullptr);
    EXPECT_EQ(manager->GetProxy<UserProxy>(), nullptr);
    // ProxyA is only an alias of a RecordingProxy type, so its name does not appear in the key;
    // ProxyName() gives the real one.
    EXPECT_EQ(manager->GetProxyByName("ProxyA_Key"), nullptr);  // keys are the type's name + "_Key"
    EXPECT_EQ(manager->GetProxyByName(manager->GetProxy<ProxyA>()->ProxyName()), manager->GetProxy<ProxyA>());
}

TEST_F(ProxyManagerTest, ASecondRegistrationOfAKeyIsDroppedAndTheBootStillEnds) {
    Platform::ScopedLogCapture capture;
    ProxyManager* manager = ProxyManager::Instance();
    manager->ProxyInitDataList = {ProxyInitData::Of<ProxyA>(), ProxyInitData::Of<ProxyA>()};
    int callbacks = 0;
    manager->InitProxy([&] { ++callbacks; });
    StepFrames(4);
    // The dropped entry must not hold up the boot, or whatever waits for the callback would never
    // start.
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(manager->Proxies().size(), 1u);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "is registered twice"));
}

}  // namespace
}  // namespace QXGame
